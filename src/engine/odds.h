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
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "battle.h"
#include "fighter.h"
#include "odds_lanes.h"
#include "rosters.h"
#include "worker_thread.h"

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
  // When set and it becomes true, the run stops within a millisecond or so
  // and returns what has finished; workers in the middle of a battle drop
  // it and end on their own after RunOdds has returned. Safe to set from a
  // signal handler. The workers watch it to the end, so it must live as
  // long as the program (a flag of static storage, as a signal handler's
  // is).
  const std::atomic<bool>* Cancel = nullptr;
  // Starts each worker; empty for TWorkerThread::Start. A worker that cannot
  // be started is done without: the others share its battles.
  TThreadStarter StartThread;
  // How each worker plays its battles, one of detail::LaneKernels(); null
  // for the odds mode's own (detail::OddsKernel()). Every kernel plays the
  // same battles, so the figures are the same with any.
  detail::TLanePlay Kernel = nullptr;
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

// Battles First to End - 1 of a run, by their index from 0.
struct TBattleRange {
  std::uint64_t First = 0;
  std::uint64_t End = 0;
  friend bool operator==(const TBattleRange&, const TBattleRange&) = default;
};

// The counts of a whole run; the last entry of TurnsHistogram is that of
// TurnsMax.
struct TOddsResult : TOddsCounts {
  std::uint32_t Seed = 0;
  std::uint64_t Requested = 0;  // the battles asked for
  std::uint64_t Battles = 0;    // the battles finished
  bool Partial = false;         // cancelled before all had finished
  // The battles finished, in rising order, neither empty nor touching one
  // another: one range 0 to Requested for a whole run, none when nothing
  // finished, and for a cancelled run the stretch its workers had claimed,
  // less the ends of the chunks they were playing when it stopped.
  std::vector<TBattleRange> Played;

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

// The counts of some of a run's battles, with the first of them each side
// won (NoOddsBattle for none). Tallies of different battles of a run add up
// (AddTally) to the tally of them all, in any order and any grouping.
inline constexpr std::uint64_t NoOddsBattle = std::numeric_limits<std::uint64_t>::max();
struct TOddsTally : TOddsCounts {
  std::array<std::uint64_t, 2> FirstWin{NoOddsBattle, NoOddsBattle};

  std::uint64_t Battles() const { return AttackersWon + DefendersWon; }
};

// A tally of no battle for these rosters.
TOddsTally EmptyTally(const TRosters& rosters);
// Adds battle i of a run, just played, to the tally.
void AddBattle(TOddsTally& tally, const TOddsOutcome& battle, std::uint64_t i);
// Adds the counts of other battles of the same run.
void AddTally(TOddsTally& tally, const TOddsTally& other);

// The tally of one stretch of a run's battles, Range.First to Range.End - 1.
struct TRangeTally {
  TBattleRange Range;
  TOddsTally Tally;
};

// The run's figures from the tallies of stretches of it that do not
// overlap, in any order: the same as one whole run of the battles they
// cover. Played holds those stretches, neighbours joined; the run is
// Partial when they cover fewer than `requested` battles.
TOddsResult MergeRanges(const TRosters& rosters, std::uint32_t seed, std::uint64_t requested,
                        std::vector<TRangeTally> ranges);

// The seed of battle i of a run that starts at `start`: (start + i) mod 2^32.
constexpr std::uint32_t OddsSeed(std::uint32_t start, std::uint64_t i) {
  return static_cast<std::uint32_t>(start + i);
}

// One battle of a run: reseeds the battle's generator and plays it. The
// battle object is reused from one battle to the next; what it plays
// depends only on its rosters and the seed.
void PlayOddsBattle(TBattle& battle, std::uint32_t seed);

// Plays a run's battles and counts stretches of them, with one of the
// kernels of odds_lanes.h (battle by battle, or several battles at once in
// vector lanes), each battle exactly the battle of its seed, handed on in
// the order of the battles.
class TOddsPlayer {
 public:
  // With the odds mode's kernel, or another of detail::LaneKernels().
  TOddsPlayer(const TRosters& rosters, std::uint32_t seed);
  TOddsPlayer(const TRosters& rosters, std::uint32_t seed, detail::TLanePlay kernel);

  // Plays battles first to end - 1; `played(outcome, i)` is called with
  // each, in order, and a false return ends the play there.
  template <class F>
  void Play(std::uint64_t first, std::uint64_t end, F&& played);

  // Plays the battles from range.Range.End to end - 1 and adds them to the
  // range's tally, which then reaches `end`.
  void Extend(TRangeTally& range, std::uint64_t end);

  // The tally of battles first to end - 1.
  TRangeTally Count(TBattleRange range);

 private:
  std::uint32_t seed_;
  TOddsTally empty_;
  // On the heap, so that a worker thread's small stack need not hold it.
  std::unique_ptr<detail::TLaneRoster> roster_;
  detail::TLanePlay kernel_;
};

template <class F>
void TOddsPlayer::Play(std::uint64_t first, std::uint64_t end, F&& played) {
  using TPlayed = std::remove_reference_t<F>;
  detail::TLaneJob job;
  job.Roster = roster_.get();
  job.Seed = seed_;
  job.First = first;
  job.End = end;
  job.Played = [](void* context, const TOddsOutcome& outcome, std::uint64_t i) -> bool {
    return (*static_cast<TPlayed*>(context))(outcome, i);
  };
  job.Context = const_cast<void*>(static_cast<const void*>(std::addressof(played)));
  kernel_(job);
}

// Thrown when not a single worker thread could be started.
class TNoWorkerThreads : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays the battles and counts them, over at most Jobs workers and never
// more than there are battles to share. Throws
// std::invalid_argument, playing nothing, when Battles or Jobs is out of
// range or a roster holds more than MaxFighters, and TNoWorkerThreads when
// no worker could be started; rethrows whatever a worker failed with.
TOddsResult RunOdds(const TRosters& rosters, const TOddsOptions& options);

}  // namespace tarvela
