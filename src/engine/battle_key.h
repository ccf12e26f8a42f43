#pragma once

// Battle keys. Every battle of a run continues the one sequence of draws
// seeded at its start, so a battle is known by the run's seed and the
// number of raw draws the run made before it: its key, written SEED+DRAWS.
// The first battle of a run is SEED+0, which plays as the seed alone does.

#include <cstdint>
#include <string>

#include "battle.h"
#include "random.h"

namespace tarvela {

// The most draws a key may skip: far more than a run of battles makes, and
// few enough that the skip takes seconds at worst.
inline constexpr std::uint64_t MaxKeyDraws = 1000000000;

struct TBattleKey {
  std::uint32_t Seed = 0;
  std::uint64_t Draws = 0;

  // "SEED+DRAWS", e.g. "19962138+1234".
  std::string Text() const { return std::to_string(Seed) + "+" + std::to_string(Draws); }

  friend bool operator==(const TBattleKey&, const TBattleKey&) = default;
};

// TRandom that keeps the key of the next draw: the seed it was last seeded
// with and the draws made since.
class TKeyedRandom {
 public:
  explicit TKeyedRandom(std::uint32_t seed = 0) : random_(seed), key_{seed, 0} {}

  void Seed(std::uint32_t seed) {
    random_.Seed(seed);
    key_ = {seed, 0};
  }
  // Seeds with the key's seed and skips its draws, so that the next draw is
  // the one a battle with that key starts with.
  void Seek(const TBattleKey& key) {
    Seed(key.Seed);
    random_.Discard(key.Draws);
    key_.Draws = key.Draws;
  }

  std::int32_t Raw() {
    ++key_.Draws;
    return random_.Raw();
  }

  // The key of a battle that would start now.
  const TBattleKey& Key() const { return key_; }

 private:
  TRandom random_;
  TBattleKey key_;
};

// The battle the window plays: the same rules, on a generator that knows
// each battle's key.
using TKeyedBattle = TBattleT<TKeyedRandom>;
extern template class TBattleT<TKeyedRandom>;

}  // namespace tarvela
