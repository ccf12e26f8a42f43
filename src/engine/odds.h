#pragma once

// Win odds: the same two rosters fought many times over, each battle with
// its own seed, and the outcomes counted. Battle i (counted from 0) takes
// the seed (S + i) mod 2^32 and is exactly the battle a single run with that
// seed plays, draw for draw, so any battle of the count can be replayed in
// full prose.
//
// The battles are spread over worker threads, each with its own TBattle.
// Every figure is a sum, a maximum, a minimum or a histogram of per-battle
// values, so it comes out the same however the battles were split: a run
// gives identical figures for any number of jobs. A cancelled run reports
// the battles that had finished when it stopped; which battles those are
// depends on the timing and the number of jobs, so a partial result is
// marked as such and is not reproducible.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "battle.h"
#include "fighter.h"
#include "rosters.h"

namespace tarvela {

inline constexpr std::uint64_t MaxOddsBattles = 1'000'000'000;
// More threads than this would only cost memory and start-up time.
inline constexpr std::int32_t MaxOddsJobs = 1024;

// The z of a two-sided 95 % interval of the normal distribution.
inline constexpr double Z95 = 1.959963984540054;

struct TInterval {
  double Low = 0.0;
  double High = 1.0;
};

// The Wilson score interval of a rate of `successes` in `trials`. With no
// trials it is the whole range 0 to 1.
TInterval WilsonInterval(std::uint64_t successes, std::uint64_t trials, double z = Z95);

struct TOddsOptions {
  std::uint32_t Seed = 0;     // S: battle i plays the seed (S + i) mod 2^32
  std::uint64_t Battles = 1;  // 1 to MaxOddsBattles
  std::int32_t Jobs = 1;      // worker threads, 1 to MaxOddsJobs
  // When set and it becomes true, the run stops within a battle per worker
  // and returns what has finished. Safe to set from a signal handler.
  const std::atomic<bool>* Cancel = nullptr;
  // Called on the calling thread about ten times a second with the number
  // of battles finished so far, and once more at the end; never after
  // RunOdds has returned.
  std::function<void(std::uint64_t)> Progress;
};

// What a set of battles adds up to; every figure is a sum, a maximum or a
// histogram, so sets counted apart merge into the same figures.
struct TOddsCounts {
  std::uint64_t AttackersWon = 0;
  std::uint64_t DefendersWon = 0;

  // Turns per battle: TurnsHistogram[t] battles took t turns.
  std::uint64_t TurnsTotal = 0;
  std::int32_t TurnsMax = 0;
  std::vector<std::uint64_t> TurnsHistogram;

  // By side and roster position: the battles the fighter ended Active.
  std::array<std::vector<std::uint64_t>, 2> InFight;
};

// The counts of a whole run; the last entry of TurnsHistogram is that of
// TurnsMax.
struct TOddsResult : TOddsCounts {
  std::uint32_t Seed = 0;
  std::uint64_t Requested = 0;  // the battles asked for
  std::uint64_t Battles = 0;    // the battles finished
  bool Partial = false;         // cancelled before all had finished

  // The side that won fewer battles (the attackers when both won as many),
  // and the seed of the first battle of the run that it won, if any.
  std::int32_t UnderdogSide = SideAttackers;
  std::optional<std::uint32_t> UnderdogSeed;

  double TurnsMean() const;
  // The middle of the sorted turn counts; for an even number of battles,
  // the mean of the two middle ones.
  double TurnsMedian() const;
  double Rate(std::uint64_t wins) const;
};

// The seed of battle i of a run that starts at `start`: (start + i) mod 2^32.
constexpr std::uint32_t OddsSeed(std::uint32_t start, std::uint64_t i) {
  return static_cast<std::uint32_t>(start + i);
}

// One battle of a run: reseeds the battle's generator and plays it. The
// battle object is reused from one battle to the next; what it plays
// depends only on its rosters and the seed.
void PlayOddsBattle(TBattle& battle, std::uint32_t seed);

// Plays the battles and counts them. Throws std::invalid_argument, playing
// nothing, when Battles or Jobs is out of range or a roster holds more than
// MaxFighters; rethrows whatever a worker thread failed with.
TOddsResult RunOdds(const TRosters& rosters, const TOddsOptions& options);

}  // namespace tarvela
