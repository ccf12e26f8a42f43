#pragma once

// Draw sources for testing the rules: one that serves a scripted sequence
// of raw draws, and one that counts the draws of the real generator.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/battle_impl.h"

namespace tarvela::testing {

class TScriptedRandom {
 public:
  void Serve(std::vector<std::int32_t> draws) {
    draws_ = std::move(draws);
    next_ = 0;
  }
  std::int32_t Raw() {
    if (next_ >= draws_.size()) throw std::logic_error("the scripted draws ran out");
    return draws_[next_++];
  }
  std::size_t Consumed() const { return next_; }
  std::size_t Left() const { return draws_.size() - next_; }

 private:
  std::vector<std::int32_t> draws_;
  std::size_t next_ = 0;
};

class TCountingRandom {
 public:
  explicit TCountingRandom(std::uint32_t seed = 0) : random_(seed) {}
  std::int32_t Raw() {
    ++count_;
    return random_.Raw();
  }
  std::size_t Count() const { return count_; }

 private:
  TRandom random_;
  std::size_t count_ = 0;
};

using TScriptedBattle = TBattleT<TScriptedRandom>;
using TCountingBattle = TBattleT<TCountingRandom>;

// A roster entry for building test battles.
struct TEntry {
  const char* Name;
  std::int32_t ClassIndex;
  std::int32_t Level;
};

template <class TSource>
void Fill(TBattleT<TSource>& battle, std::int32_t side, const std::vector<TEntry>& entries) {
  for (const TEntry& e : entries) battle.AddFighter(side, TFighter(e.Name, e.ClassIndex, e.Level));
}

}  // namespace tarvela::testing
