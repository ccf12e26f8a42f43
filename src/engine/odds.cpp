#include "odds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "battle.h"

namespace tarvela {

namespace {

using TClock = std::chrono::steady_clock;

// A worker claims its battles a run of consecutive ones at a time, sized
// by the work in them: it times each run it plays and makes the next one
// last about ChunkTarget, so that claiming costs nothing next to the
// battles however long one of them takes. Near the end of a run the runs
// shrink, at most a share of what is left split between the workers, so
// that all of them stay busy to the last battles and finish close
// together. The first claim is a single battle, which also times it.
constexpr std::chrono::microseconds ChunkTarget{2000};
constexpr std::uint64_t MaxChunk = 4096;
// A worker's claim is at most what is left divided by this many times the
// workers.
constexpr std::uint64_t TailShare = 4;

// Seedings made at a time, across vector lanes, for the battles that
// follow one another in a claimed run: as many as the widest seeding
// kernel makes at once, 40 KB of words that stay in cache until used.
constexpr int SeedBatch = 16;

constexpr std::uint64_t NoBattle = std::numeric_limits<std::uint64_t>::max();

// What one worker has counted. Only its own thread writes it until the
// worker ends, except `Done`, which the caller reads for progress.
struct TTally {
  TOddsCounts Counts;
  // Index of the first battle each side won, or NoBattle.
  std::array<std::uint64_t, 2> FirstWin{NoBattle, NoBattle};
  // On a cache line of its own: the caller polls it while the worker runs.
  alignas(64) std::atomic<std::uint64_t> Done{0};
  alignas(64) std::exception_ptr Error;
};

struct TShared {
  const TRosters* Rosters = nullptr;
  std::uint32_t Seed = 0;
  std::uint64_t Battles = 0;
  const std::atomic<bool>* Cancel = nullptr;
  std::int32_t Workers = 1;
  std::atomic<std::uint64_t> NextBattle{0};
  std::atomic<bool> Failed{false};  // a worker threw: the others stop too

  std::mutex Mutex;
  std::condition_variable Finished;
  std::int32_t Running = 0;
};

bool ShouldStop(const TShared& shared) {
  return (shared.Cancel != nullptr && shared.Cancel->load(std::memory_order_relaxed)) ||
         shared.Failed.load(std::memory_order_relaxed);
}

// How many battles to claim next, given how long the worker's last run
// took for how many battles (none before its first).
std::uint64_t NextChunk(const TShared& shared, std::uint64_t lastBattles,
                        TClock::duration lastTime) {
  std::uint64_t size = 1;
  if (lastBattles > 0) {
    const double perBattle =
        std::chrono::duration<double>(lastTime).count() / static_cast<double>(lastBattles);
    const double fit = std::chrono::duration<double>(ChunkTarget).count() / perBattle;
    size = !(fit < static_cast<double>(MaxChunk)) ? MaxChunk
                                                  : static_cast<std::uint64_t>(fit);
  }
  const std::uint64_t claimed = shared.NextBattle.load(std::memory_order_relaxed);
  const std::uint64_t left = claimed < shared.Battles ? shared.Battles - claimed : 0;
  const std::uint64_t share = left / (TailShare * static_cast<std::uint64_t>(shared.Workers));
  return std::max<std::uint64_t>(1, std::min(size, share));
}

void Play(TShared& shared, TTally& tally) {
  TOddsCounts& counts = tally.Counts;
  TBattle battle;
  battle.PlaceRosters(*shared.Rosters);
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    counts.InFight[side].assign(shared.Rosters->Side(side).size(), 0);
  }
  counts.TurnsHistogram.assign(256, 0);
  const std::span<const TFighter> fighters[2] = {battle.Fighters(SideAttackers),
                                                 battle.Fighters(SideDefenders)};
  std::vector<std::uint32_t> seedings(static_cast<std::size_t>(SeedBatch) * detail::MtWords);
  TMersenneTwister& engine = battle.Source().Engine();

  std::uint64_t done = 0;
  std::uint64_t lastBattles = 0;
  TClock::duration lastTime{};
  for (;;) {
    const std::uint64_t size = NextChunk(shared, lastBattles, lastTime);
    const std::uint64_t first = shared.NextBattle.fetch_add(size);
    if (first >= shared.Battles) return;
    const std::uint64_t last = std::min(first + size, shared.Battles);
    const TClock::time_point start = TClock::now();
    for (std::uint64_t i = first; i < last; ++i) {
      if (ShouldStop(shared)) return;
      // Battle i's generator is seeded from words made with those of the
      // battles after it in this run.
      const auto batchAt = static_cast<int>((i - first) % SeedBatch);
      if (batchAt == 0) {
        const auto count = static_cast<int>(std::min<std::uint64_t>(SeedBatch, last - i));
        SeedingWords(OddsSeed(shared.Seed, i), count, detail::MtWords, seedings);
      }
      engine.SeedWords(std::span<const std::uint32_t>(seedings).subspan(
          static_cast<std::size_t>(batchAt) * detail::MtWords, detail::MtWords));
      battle.RunBattle();

      const std::int32_t winner = battle.DefendersWon() != 0 ? SideDefenders : SideAttackers;
      ++(winner == SideDefenders ? counts.DefendersWon : counts.AttackersWon);
      // A worker claims its runs in rising order, so its first win of a
      // side is its smallest.
      if (tally.FirstWin[winner] == NoBattle) tally.FirstWin[winner] = i;

      const std::int32_t turns = battle.Turns();
      counts.TurnsTotal += static_cast<std::uint64_t>(turns);
      counts.TurnsMax = std::max(counts.TurnsMax, turns);
      const auto t = static_cast<std::size_t>(turns);
      if (t >= counts.TurnsHistogram.size()) {
        counts.TurnsHistogram.resize(std::max(t + 1, 2 * counts.TurnsHistogram.size()), 0);
      }
      ++counts.TurnsHistogram[t];

      for (std::int32_t side : {SideAttackers, SideDefenders}) {
        auto& inFight = counts.InFight[side];
        for (std::size_t k = 0; k < inFight.size(); ++k) {
          inFight[k] += static_cast<std::uint64_t>(fighters[side][k].Active);
        }
      }
      tally.Done.store(++done, std::memory_order_relaxed);
    }
    lastBattles = last - first;
    lastTime = TClock::now() - start;
  }
}

void Merge(TOddsCounts& result, const TOddsCounts& tally) {
  result.AttackersWon += tally.AttackersWon;
  result.DefendersWon += tally.DefendersWon;
  result.TurnsTotal += tally.TurnsTotal;
  result.TurnsMax = std::max(result.TurnsMax, tally.TurnsMax);
  if (result.TurnsHistogram.size() < tally.TurnsHistogram.size()) {
    result.TurnsHistogram.resize(tally.TurnsHistogram.size(), 0);
  }
  for (std::size_t t = 0; t < tally.TurnsHistogram.size(); ++t) {
    result.TurnsHistogram[t] += tally.TurnsHistogram[t];
  }
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    for (std::size_t k = 0; k < tally.InFight[side].size(); ++k) {
      result.InFight[side][k] += tally.InFight[side][k];
    }
  }
}

}  // namespace

void PlayOddsBattle(TBattle& battle, std::uint32_t seed) {
  battle.Source().Seed(seed);
  battle.RunBattle();
}

TInterval WilsonInterval(std::uint64_t successes, std::uint64_t trials, double z) {
  if (trials == 0) return {0.0, 1.0};
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(std::min(successes, trials)) / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  // At a rate of 0 or 1 the interval touches the bound exactly; rounding
  // must not move it off or past it.
  TInterval interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
  if (successes == 0) interval.Low = 0.0;
  if (successes >= trials) interval.High = 1.0;
  return interval;
}

double TOddsResult::TurnsMean() const {
  return Battles == 0 ? 0.0 : static_cast<double>(TurnsTotal) / static_cast<double>(Battles);
}

double TOddsResult::TurnsMedian() const {
  if (Battles == 0) return 0.0;
  // The values at sorted positions (Battles - 1) / 2 and Battles / 2.
  const std::uint64_t lowRank = (Battles - 1) / 2;
  const std::uint64_t highRank = Battles / 2;
  std::uint64_t seen = 0;
  std::int64_t low = -1;
  for (std::size_t t = 0; t < TurnsHistogram.size(); ++t) {
    seen += TurnsHistogram[t];
    if (low < 0 && seen > lowRank) low = static_cast<std::int64_t>(t);
    if (seen > highRank) return (static_cast<double>(low) + static_cast<double>(t)) / 2.0;
  }
  return static_cast<double>(TurnsMax);
}

double TOddsResult::Rate(std::uint64_t wins) const {
  return Battles == 0 ? 0.0 : static_cast<double>(wins) / static_cast<double>(Battles);
}

TOddsResult RunOdds(const TRosters& rosters, const TOddsOptions& options) {
  if (options.Battles < 1 || options.Battles > MaxOddsBattles) {
    throw std::invalid_argument("the number of battles must be 1 to 1000000000, not " +
                                std::to_string(options.Battles));
  }
  if (options.Jobs < 1 || options.Jobs > MaxOddsJobs) {
    throw std::invalid_argument("the number of jobs must be 1 to 1024, not " +
                                std::to_string(options.Jobs));
  }
  if (rosters.Attackers.size() > static_cast<std::size_t>(MaxFighters) ||
      rosters.Defenders.size() > static_cast<std::size_t>(MaxFighters)) {
    throw std::invalid_argument("a side holds at most 200 fighters");
  }

  TShared shared;
  shared.Rosters = &rosters;
  shared.Seed = options.Seed;
  shared.Battles = options.Battles;
  shared.Cancel = options.Cancel;

  const auto workers =
      static_cast<std::size_t>(std::min<std::uint64_t>(options.Jobs, options.Battles));
  shared.Workers = static_cast<std::int32_t>(workers);
  std::vector<TTally> tallies(workers);
  std::vector<std::thread> threads;
  threads.reserve(workers);
  {
    std::lock_guard lock(shared.Mutex);
    shared.Running = static_cast<std::int32_t>(workers);
  }
  auto work = [&shared](TTally& tally) {
    try {
      Play(shared, tally);
    } catch (...) {
      tally.Error = std::current_exception();
      shared.Failed.store(true);
    }
    std::lock_guard lock(shared.Mutex);
    --shared.Running;
    shared.Finished.notify_all();
  };
  try {
    for (TTally& tally : tallies) threads.emplace_back(work, std::ref(tally));
  } catch (...) {
    // A thread could not be started: stop the ones that were, then fail.
    shared.Failed.store(true);
    for (std::thread& thread : threads) thread.join();
    throw;
  }

  auto finished = [&tallies] {
    std::uint64_t done = 0;
    for (const TTally& tally : tallies) done += tally.Done.load(std::memory_order_relaxed);
    return done;
  };
  try {
    std::unique_lock lock(shared.Mutex);
    while (shared.Running > 0) {
      shared.Finished.wait_for(lock, std::chrono::milliseconds(100));
      if (shared.Running > 0 && options.Progress) {
        lock.unlock();
        options.Progress(finished());
        lock.lock();
      }
    }
  } catch (...) {
    // The progress callback failed: stop the workers before passing it on.
    shared.Failed.store(true);
    for (std::thread& thread : threads) thread.join();
    throw;
  }
  for (std::thread& thread : threads) thread.join();
  for (const TTally& tally : tallies) {
    if (tally.Error) std::rethrow_exception(tally.Error);
  }

  TOddsResult result;
  result.Seed = options.Seed;
  result.Requested = options.Battles;
  result.InFight[SideAttackers].assign(rosters.Attackers.size(), 0);
  result.InFight[SideDefenders].assign(rosters.Defenders.size(), 0);
  std::array<std::uint64_t, 2> firstWin{NoBattle, NoBattle};
  for (const TTally& tally : tallies) {
    Merge(result, tally.Counts);
    result.Battles += tally.Done.load();
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      firstWin[side] = std::min(firstWin[side], tally.FirstWin[side]);
    }
  }
  // Workers grow their histograms in steps; the figures end at the longest
  // battle, whatever the number of jobs.
  result.TurnsHistogram.resize(static_cast<std::size_t>(result.TurnsMax) + 1);
  result.Partial = result.Battles < result.Requested;
  result.UnderdogSide = result.DefendersWon < result.AttackersWon ? SideDefenders : SideAttackers;
  if (firstWin[result.UnderdogSide] != NoBattle) {
    result.UnderdogSeed = OddsSeed(options.Seed, firstWin[result.UnderdogSide]);
  }
  if (options.Progress) options.Progress(result.Battles);
  return result;
}

}  // namespace tarvela
