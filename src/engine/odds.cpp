#include "odds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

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

// What one worker has counted, as the caller may take it: the tally of the
// battles published so far, and the index after the last of them.
struct TTallyCopy {
  TOddsTally Tally;
  std::uint64_t Played = 0;
};

// One worker's counts, kept twice. The worker adds each battle to the copy
// the caller may not take, makes that one the copy to take, and then adds
// the battle to the other as well; so the caller takes a whole copy at any
// moment, without a lock and without waiting for a worker the system has
// not let run for a while, however many there are.
struct TTally {
  std::array<TTallyCopy, 2> Copies;
  // Bit 0: the copy to take. Bit 1: taken; the worker publishes no more.
  alignas(64) std::atomic<unsigned> State{0};

  // The worker's latest claim, battles ClaimFirst to ClaimEnd - 1: what a
  // stop leaves unplayed of it shows against the copy taken. A claim and
  // the closing of the tally exclude one another; a worker holds the lock
  // only while it claims.
  std::mutex ClaimMutex;
  bool Closed = false;
  std::uint64_t ClaimFirst = 0;
  std::uint64_t ClaimEnd = 0;

  // The worker's player, made before its thread, so that running out of
  // memory shows while the workers start, not in a thousand of them at once.
  std::unique_ptr<TOddsPlayer> Player;

  // Battles published, read without a lock for progress.
  alignas(64) std::atomic<std::uint64_t> Done{0};
  std::exception_ptr Error;  // under TRunState::Mutex
};

// One run, shared by the caller and the workers. A stopped run returns
// without waiting for workers the system has not scheduled since; those
// end at their next battle, and the state lives until the last one has.
struct TRunState {
  TRosters Rosters;
  std::uint32_t Seed = 0;
  std::uint64_t Battles = 0;
  // The caller's cancel flag, which the workers watch too, so that they
  // stop at once even before the caller has run again.
  const std::atomic<bool>* Cancel = nullptr;
  std::int32_t Workers = 1;
  std::atomic<std::uint64_t> NextBattle{0};
  // Set by the caller when the run stops early, and by a worker that fails.
  std::atomic<bool> Stop{false};
  std::vector<TTally> Tallies;

  std::mutex Mutex;
  // The workers wait at the gate until the caller has started them all, so
  // that starting a thousand threads does not compete with the first ones
  // for the processors. (A condition variable: std::atomic's wait can miss
  // its wake-up where the system has no futex, as with mingw-w64's GCC 12.)
  std::condition_variable Gate;
  bool Open = false;  // under Mutex
  // Workers not yet ended. Only the last one to end takes the lock, to wake
  // the caller: a thousand workers stopping at once do not queue for it.
  std::atomic<std::int32_t> Running{0};
  std::condition_variable Finished;
};

// Lets the workers through the gate.
void OpenGate(TRunState& run) {
  {
    std::lock_guard lock(run.Mutex);
    run.Open = true;
  }
  run.Gate.notify_all();
}

bool ShouldStop(const TRunState& run) {
  return (run.Cancel != nullptr && run.Cancel->load(std::memory_order_relaxed)) ||
         run.Stop.load(std::memory_order_relaxed);
}

// How many battles to claim next, given how long the worker's last run
// took for how many battles (none before its first).
std::uint64_t NextChunk(const TRunState& run, std::uint64_t lastBattles,
                        TClock::duration lastTime) {
  std::uint64_t size = 1;
  if (lastBattles > 0) {
    const double perBattle =
        std::chrono::duration<double>(lastTime).count() / static_cast<double>(lastBattles);
    const double fit = std::chrono::duration<double>(ChunkTarget).count() / perBattle;
    size = !(fit < static_cast<double>(MaxChunk)) ? MaxChunk : static_cast<std::uint64_t>(fit);
  }
  const std::uint64_t claimed = run.NextBattle.load(std::memory_order_relaxed);
  const std::uint64_t left = claimed < run.Battles ? run.Battles - claimed : 0;
  const std::uint64_t share = left / (TailShare * static_cast<std::uint64_t>(run.Workers));
  return std::max<std::uint64_t>(1, std::min(size, share));
}

void Play(TRunState& run, TTally& tally) {
  unsigned current = 0;  // the copy the caller may take
  std::uint64_t done = 0;
  std::uint64_t lastBattles = 0;
  TClock::duration lastTime{};
  for (;;) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    {
      std::lock_guard lock(tally.ClaimMutex);
      if (tally.Closed || ShouldStop(run)) return;
      const std::uint64_t size = NextChunk(run, lastBattles, lastTime);
      first = run.NextBattle.fetch_add(size);
      if (first >= run.Battles) return;
      last = std::min(first + size, run.Battles);
      tally.ClaimFirst = first;
      tally.ClaimEnd = last;
    }
    const TClock::time_point start = TClock::now();
    bool taken = false;
    tally.Player->Play(first, last, [&](const TOddsOutcome& battle, std::uint64_t i) {
      TTallyCopy& next = tally.Copies[1 - current];
      AddBattle(next.Tally, battle, i);
      next.Played = i + 1;
      unsigned expected = current;
      if (!tally.State.compare_exchange_strong(expected, 1 - current, std::memory_order_acq_rel)) {
        taken = true;  // the battle is dropped
        return false;
      }
      current = 1 - current;
      TTallyCopy& other = tally.Copies[1 - current];
      AddBattle(other.Tally, battle, i);
      other.Played = i + 1;
      tally.Done.store(++done, std::memory_order_relaxed);
      return !ShouldStop(run);
    });
    if (taken || ShouldStop(run)) return;
    lastBattles = last - first;
    lastTime = TClock::now() - start;
  }
}

void Work(TRunState& run, TTally& tally) {
  {
    std::unique_lock lock(run.Mutex);
    run.Gate.wait(lock, [&run] { return run.Open; });
  }
  try {
    Play(run, tally);
  } catch (...) {
    std::lock_guard lock(run.Mutex);
    tally.Error = std::current_exception();
    run.Stop.store(true);
  }
  if (run.Running.fetch_sub(1) == 1) {
    std::lock_guard lock(run.Mutex);
    run.Finished.notify_all();
  }
}

// Takes a tally's counts as they stand: its worker claims and publishes no
// more. Returns the battles of its latest claim left unplayed.
TBattleRange Close(TTally& tally) {
  std::lock_guard lock(tally.ClaimMutex);
  tally.Closed = true;
  const unsigned state = tally.State.fetch_or(2, std::memory_order_acq_rel);
  const TTallyCopy& taken = tally.Copies[state & 1];
  return {std::max(taken.Played, tally.ClaimFirst), tally.ClaimEnd};
}

// The battles played: every one claimed, from 0 to `claimed`, less what
// the workers left unplayed of their latest claims.
std::vector<TBattleRange> PlayedRanges(std::uint64_t claimed, std::vector<TBattleRange> gaps) {
  std::sort(gaps.begin(), gaps.end(),
            [](const TBattleRange& a, const TBattleRange& b) { return a.First < b.First; });
  std::vector<TBattleRange> played;
  std::uint64_t from = 0;
  for (const TBattleRange& gap : gaps) {
    if (gap.First >= gap.End) continue;
    if (gap.First > from) played.push_back({from, gap.First});
    from = std::max(from, gap.End);
  }
  if (claimed > from) played.push_back({from, claimed});
  return played;
}

// The run's figures from the tally of the battles played.
TOddsResult MakeResult(std::uint32_t seed, std::uint64_t requested, TOddsTally tally,
                       std::vector<TBattleRange> played) {
  TOddsResult result;
  const std::array<std::uint64_t, 2> firstWin = tally.FirstWin;
  result.Battles = tally.Battles();
  static_cast<TOddsCounts&>(result) = std::move(tally);
  result.Seed = seed;
  result.Requested = requested;
  // Tallies grow their histograms in steps; the figures end at the longest
  // battle, however the battles were split.
  result.TurnsHistogram.resize(static_cast<std::size_t>(result.TurnsMax) + 1);
  result.Partial = result.Battles < result.Requested;
  result.Played = std::move(played);
  result.UnderdogSide = result.DefendersWon < result.AttackersWon ? SideDefenders : SideAttackers;
  if (firstWin[result.UnderdogSide] != NoOddsBattle) {
    result.UnderdogSeed = OddsSeed(seed, firstWin[result.UnderdogSide]);
  }
  return result;
}

}  // namespace

void PlayOddsBattle(TBattle& battle, std::uint32_t seed) {
  battle.Source().Seed(seed);
  battle.RunBattle();
}

TOddsTally EmptyTally(const TRosters& rosters) {
  TOddsTally tally;
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    tally.InFight[side].assign(rosters.Side(side).size(), 0);
  }
  tally.TurnsHistogram.assign(256, 0);
  return tally;
}

void AddBattle(TOddsTally& tally, const TOddsOutcome& battle, std::uint64_t i) {
  const std::int32_t winner = battle.DefendersWon != 0 ? SideDefenders : SideAttackers;
  ++(winner == SideDefenders ? tally.DefendersWon : tally.AttackersWon);
  tally.FirstWin[winner] = std::min(tally.FirstWin[winner], i);

  const std::int32_t turns = battle.Turns;
  tally.TurnsTotal += static_cast<std::uint64_t>(turns);
  tally.TurnsMax = std::max(tally.TurnsMax, turns);
  const auto t = static_cast<std::size_t>(turns);
  if (t >= tally.TurnsHistogram.size()) {
    tally.TurnsHistogram.resize(std::max(t + 1, 2 * tally.TurnsHistogram.size()), 0);
  }
  ++tally.TurnsHistogram[t];

  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    auto& inFight = tally.InFight[side];
    const std::span<const std::uint8_t> active = battle.Active[side];
    for (std::size_t k = 0; k < inFight.size(); ++k) {
      inFight[k] += static_cast<std::uint64_t>(active[k]);
    }
  }
}

void AddTally(TOddsTally& tally, const TOddsTally& other) {
  tally.AttackersWon += other.AttackersWon;
  tally.DefendersWon += other.DefendersWon;
  tally.TurnsTotal += other.TurnsTotal;
  tally.TurnsMax = std::max(tally.TurnsMax, other.TurnsMax);
  if (tally.TurnsHistogram.size() < other.TurnsHistogram.size()) {
    tally.TurnsHistogram.resize(other.TurnsHistogram.size(), 0);
  }
  for (std::size_t t = 0; t < other.TurnsHistogram.size(); ++t) {
    tally.TurnsHistogram[t] += other.TurnsHistogram[t];
  }
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    if (tally.InFight[side].size() < other.InFight[side].size()) {
      tally.InFight[side].resize(other.InFight[side].size(), 0);
    }
    for (std::size_t k = 0; k < other.InFight[side].size(); ++k) {
      tally.InFight[side][k] += other.InFight[side][k];
    }
    tally.FirstWin[side] = std::min(tally.FirstWin[side], other.FirstWin[side]);
  }
}

TOddsResult MergeRanges(const TRosters& rosters, std::uint32_t seed, std::uint64_t requested,
                        std::vector<TRangeTally> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const TRangeTally& a, const TRangeTally& b) {
    return a.Range.First < b.Range.First;
  });
  TOddsTally total = EmptyTally(rosters);
  std::vector<TBattleRange> played;
  for (const TRangeTally& range : ranges) {
    if (range.Range.First >= range.Range.End) continue;
    AddTally(total, range.Tally);
    if (!played.empty() && played.back().End == range.Range.First) {
      played.back().End = range.Range.End;
    } else {
      played.push_back(range.Range);
    }
  }
  return MakeResult(seed, requested, std::move(total), std::move(played));
}

TOddsPlayer::TOddsPlayer(const TRosters& rosters, std::uint32_t seed)
    : TOddsPlayer(rosters, seed, detail::OddsKernel()) {}

TOddsPlayer::TOddsPlayer(const TRosters& rosters, std::uint32_t seed, detail::TLanePlay kernel)
    : seed_(seed),
      empty_(EmptyTally(rosters)),
      roster_(std::make_unique<detail::TLaneRoster>(rosters)),
      kernel_(kernel) {}

void TOddsPlayer::Extend(TRangeTally& range, std::uint64_t end) {
  Play(range.Range.End, end, [&range](const TOddsOutcome& battle, std::uint64_t i) {
    AddBattle(range.Tally, battle, i);
    return true;
  });
  range.Range.End = std::max(range.Range.End, end);
}

TRangeTally TOddsPlayer::Count(TBattleRange range) {
  TRangeTally tally{{range.First, range.First}, empty_};
  Extend(tally, range.End);
  return tally;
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
    throw std::invalid_argument("the number of battles must be 1 to " +
                                std::to_string(MaxOddsBattles) + ", not " +
                                std::to_string(options.Battles));
  }
  if (options.Jobs < 1 || options.Jobs > MaxOddsJobs) {
    throw std::invalid_argument("the number of jobs must be 1 to " + std::to_string(MaxOddsJobs) +
                                ", not " + std::to_string(options.Jobs));
  }
  if (rosters.Attackers.size() > static_cast<std::size_t>(MaxFighters) ||
      rosters.Defenders.size() > static_cast<std::size_t>(MaxFighters)) {
    throw std::invalid_argument("a side holds at most " + std::to_string(MaxFighters) +
                                " fighters");
  }

  const auto run = std::make_shared<TRunState>();
  run->Rosters = rosters;
  run->Seed = options.Seed;
  run->Battles = options.Battles;
  run->Cancel = options.Cancel;
  // A worker's first claim is a single battle: never more workers than
  // battles.
  const auto workers =
      static_cast<std::size_t>(std::min<std::uint64_t>(options.Jobs, options.Battles));
  run->Workers = static_cast<std::int32_t>(workers);
  run->Tallies = std::vector<TTally>(workers);
  for (TTally& tally : run->Tallies) {
    for (TTallyCopy& copy : tally.Copies) copy.Tally = EmptyTally(rosters);
  }
  const auto cancelled = [&options] {
    return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
  };

  std::vector<TWorkerThread> threads(workers);
  // However the run ends, the workers are let through the gate; when they
  // have not all finished they are told to stop, each tally is closed, so
  // that none changes any more, and they are left to end on their own.
  bool finished = false;
  struct TCrew {
    TRunState& Run;
    std::vector<TWorkerThread>& Threads;
    bool& Finished;
    ~TCrew() {
      OpenGate(Run);
      if (Finished) {
        for (TWorkerThread& thread : Threads) thread.Join();
        return;
      }
      Run.Stop.store(true);
      for (TTally& tally : Run.Tallies) Close(tally);
      for (TWorkerThread& thread : Threads) thread.Detach();
    }
  } crew{*run, threads, finished};

  const TThreadStarter start = options.StartThread
                                   ? options.StartThread
                                   : [](TWorkerThread& thread, std::function<void()> work) {
                                       return thread.Start(std::move(work));
                                     };
  std::size_t started = 0;
  // A stop while the workers start ends the starting; a thread or the
  // memory for its battle that the system refuses ends it too, since the
  // next would fare no better.
  while (started < workers && !cancelled()) {
    TTally& tally = run->Tallies[started];
    try {
      tally.Player = options.Kernel != nullptr
                         ? std::make_unique<TOddsPlayer>(rosters, options.Seed, options.Kernel)
                         : std::make_unique<TOddsPlayer>(rosters, options.Seed);
    } catch (const std::bad_alloc&) {
      if (started == 0) throw;
      break;
    }
    if (!start(threads[started], [run, k = started] { Work(*run, run->Tallies[k]); })) break;
    ++started;
  }
  if (started == 0 && !cancelled()) {
    throw TNoWorkerThreads("not a single worker thread could be started");
  }
  run->Running.store(static_cast<std::int32_t>(started));
  OpenGate(*run);

  const auto done = [&run] {
    std::uint64_t sum = 0;
    for (const TTally& tally : run->Tallies) sum += tally.Done.load(std::memory_order_relaxed);
    return sum;
  };
  // The cancel flag is looked at every millisecond: on a stop the tallies
  // are taken as they stand, without waiting for the workers.
  auto nextProgress = TClock::now() + std::chrono::milliseconds(100);
  {
    std::unique_lock lock(run->Mutex);
    while (run->Running.load() > 0 && !cancelled() && !run->Stop.load()) {
      run->Finished.wait_for(lock, std::chrono::milliseconds(1));
      if (options.Progress && TClock::now() >= nextProgress && run->Running.load() > 0) {
        lock.unlock();
        options.Progress(done());
        lock.lock();
        nextProgress += std::chrono::milliseconds(100);
      }
    }
    finished = run->Running.load() == 0;
  }
  if (finished) {
    for (TWorkerThread& thread : threads) thread.Join();
  } else {
    run->Stop.store(true);
  }
  std::vector<TBattleRange> gaps;
  gaps.reserve(workers);
  for (TTally& tally : run->Tallies) gaps.push_back(Close(tally));
  {
    std::lock_guard lock(run->Mutex);
    for (const TTally& tally : run->Tallies) {
      if (tally.Error) std::rethrow_exception(tally.Error);
    }
  }

  TOddsTally total = EmptyTally(rosters);
  for (const TTally& tally : run->Tallies)
    AddTally(total, tally.Copies[tally.State.load() & 1].Tally);
  // Every tally is closed: no battle is claimed any more.
  TOddsResult result =
      MakeResult(options.Seed, options.Battles, std::move(total),
                 PlayedRanges(std::min(run->NextBattle.load(), options.Battles), std::move(gaps)));
  if (options.Progress) options.Progress(result.Battles);
  return result;
}

}  // namespace tarvela
