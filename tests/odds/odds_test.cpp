// The odds runner: every battle of a run is the single battle of its seed,
// the figures do not depend on the number of jobs, a cancelled run reports
// what finished, and the Wilson interval is right to the last digits.

#include "engine/odds.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/battle.h"
#include "shared/odds_rosters.h"

namespace tarvela {
namespace {

// A few of each class and of several levels, close enough in strength that
// both sides win now and then.
TRosters Mixed() {
  TRosters r;
  r.Attackers = {TFighter("Альфа", 0, 0), TFighter("Бета", 1, 2), TFighter("Гамма", 2, 3),
                 TFighter("Дельта", 1, 5), TFighter("Эпсилон", 0, 6)};
  r.Defenders = {TFighter("Лямбда", 2, 1), TFighter("Мю", 1, 3),      TFighter("Ню", 0, 3),
                 TFighter("Кси", 2, 5),    TFighter("Омикрон", 1, 7), TFighter("Пи", 0, 7)};
  return r;
}

// A long-odds fight: the defenders win about one battle in twenty-five.
TRosters Lopsided() {
  TRosters r;
  r.Attackers = {TFighter("Альфа", 0, 1), TFighter("Бета", 1, 2)};
  r.Defenders = {TFighter("Гамма", 2, 2), TFighter("Дельта", 1, 3), TFighter("Эпсилон", 0, 3)};
  return r;
}

TBattle Load(const TRosters& r) {
  TBattle battle;
  battle.PlaceRosters(r);
  return battle;
}

TOddsResult PlayOdds(const TRosters& r, std::uint32_t seed, std::uint64_t battles,
                     std::int32_t jobs) {
  TOddsOptions options;
  options.Seed = seed;
  options.Battles = battles;
  options.Jobs = jobs;
  return RunOdds(r, options);
}

void ExpectSameFigures(const TOddsResult& a, const TOddsResult& b) {
  EXPECT_EQ(a.Seed, b.Seed);
  EXPECT_EQ(a.Requested, b.Requested);
  EXPECT_EQ(a.Battles, b.Battles);
  EXPECT_EQ(a.Partial, b.Partial);
  EXPECT_EQ(a.AttackersWon, b.AttackersWon);
  EXPECT_EQ(a.DefendersWon, b.DefendersWon);
  EXPECT_EQ(a.TurnsTotal, b.TurnsTotal);
  EXPECT_EQ(a.TurnsMax, b.TurnsMax);
  EXPECT_EQ(a.TurnsHistogram, b.TurnsHistogram);
  EXPECT_EQ(a.InFight[0], b.InFight[0]);
  EXPECT_EQ(a.InFight[1], b.InFight[1]);
  EXPECT_EQ(a.UnderdogSide, b.UnderdogSide);
  EXPECT_EQ(a.UnderdogSeed, b.UnderdogSeed);
  EXPECT_EQ(a.Played, b.Played);
}

// --- Each battle of a run is the battle of its seed ------------------

// The figures a run must give, counted from single battles played one by
// one on fresh objects, the seeds computed independently of the runner.
TOddsResult CountSingly(const TRosters& r, std::uint32_t start, std::uint64_t battles) {
  TOddsResult expected;
  expected.Seed = start;
  expected.Requested = expected.Battles = battles;
  expected.Played = {{0, battles}};
  expected.InFight[0].assign(r.Attackers.size(), 0);
  expected.InFight[1].assign(r.Defenders.size(), 0);
  std::vector<std::int32_t> turns;
  std::vector<std::uint32_t> wins[2];
  for (std::uint64_t i = 0; i < battles; ++i) {
    const auto seed = static_cast<std::uint32_t>((std::uint64_t{start} + i) % 4294967296u);
    TBattle battle = Load(r);
    battle.Source().Seed(seed);
    battle.RunBattle();
    const std::int32_t winner = battle.DefendersWon();
    ++(winner != 0 ? expected.DefendersWon : expected.AttackersWon);
    wins[winner].push_back(seed);
    turns.push_back(battle.Turns());
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      for (std::size_t k = 0; k < r.Side(side).size(); ++k) {
        expected.InFight[side][k] += battle.Fighters(side)[k].Active;
      }
    }
  }
  expected.TurnsMax = *std::max_element(turns.begin(), turns.end());
  expected.TurnsHistogram.assign(expected.TurnsMax + 1, 0);
  for (std::int32_t t : turns) {
    expected.TurnsTotal += t;
    ++expected.TurnsHistogram[t];
  }
  expected.UnderdogSide =
      expected.DefendersWon < expected.AttackersWon ? SideDefenders : SideAttackers;
  if (!wins[expected.UnderdogSide].empty()) {
    expected.UnderdogSeed = wins[expected.UnderdogSide].front();
  }
  return expected;
}

TEST(OddsRun, CountsTheSingleBattlesOfItsSeeds) {
  const TRosters r = Mixed();
  // Long runs, and runs with fewer battles than jobs, which the workers
  // claim one by one.
  struct TCase {
    std::uint64_t Battles;
    std::int32_t Jobs;
  };
  for (const TCase c : {TCase{700, 3}, TCase{3, 7}, TCase{1, 4}, TCase{17, 1}}) {
    SCOPED_TRACE(testing::Message() << c.Battles << " battles, " << c.Jobs << " jobs");
    ExpectSameFigures(PlayOdds(r, 20240601, c.Battles, c.Jobs),
                      CountSingly(r, 20240601, c.Battles));
  }
}

// Seeds run on past 4294967295 from 0: battle 5 of a run from 4294967291
// is the battle of seed 0.
TEST(OddsRun, SeedsWrapPastTheLargest) {
  const TRosters r = Lopsided();
  const std::uint32_t start = 4294967291u;
  const TOddsResult result = PlayOdds(r, start, 600, 2);
  ExpectSameFigures(result, CountSingly(r, start, 600));
  EXPECT_EQ(OddsSeed(start, 5), 0u);
  EXPECT_EQ(OddsSeed(4294967295u, 1'000'000'000), 999'999'999u);
}

// The runner reuses one battle object for all its battles: nothing left by
// one battle may change the next. Each must end in the very state a fresh,
// narrated battle of that seed ends in.
TEST(OddsRun, ReusedBattleEndsAsAFreshNarratedOne) {
  const TRosters r = Mixed();
  TBattle reused = Load(r);
  for (std::uint32_t seed : {7u, 4294967295u, 0u, 123456789u, 7u, 2024u}) {
    PlayOddsBattle(reused, seed);
    TBattle fresh = Load(r);
    TLineList log, results;
    fresh.SetOutputs(&log, &results);
    fresh.Source().Seed(seed);
    fresh.RunBattle();
    EXPECT_FALSE(log.Lines.empty());
    EXPECT_EQ(reused.DefendersWon(), fresh.DefendersWon()) << "seed " << seed;
    EXPECT_EQ(reused.Turns(), fresh.Turns()) << "seed " << seed;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      EXPECT_TRUE(std::ranges::equal(reused.Fighters(side), fresh.Fighters(side)))
          << "seed " << seed << " side " << side;
    }
  }
}

// The underdog's seed replays a battle that the underdog wins.
TEST(OddsRun, UnderdogSeedReplaysAnUnderdogWin) {
  const TRosters r = Lopsided();
  const TOddsResult result = PlayOdds(r, 99, 2000, 4);
  ASSERT_LT(result.DefendersWon, result.AttackersWon);
  ASSERT_GT(result.DefendersWon, 0u);
  EXPECT_EQ(result.UnderdogSide, SideDefenders);
  ASSERT_TRUE(result.UnderdogSeed.has_value());
  TBattle battle = Load(r);
  battle.Source().Seed(*result.UnderdogSeed);
  battle.RunBattle();
  EXPECT_EQ(battle.DefendersWon(), 1);
}

// --- The same figures for any number of jobs -------------------------

TEST(OddsRun, FiguresDoNotDependOnTheJobs) {
  const TRosters r = Mixed();
  // Not a whole number of the runner's chunks, so the last one is short.
  const TOddsResult one = PlayOdds(r, 5, 5000, 1);
  EXPECT_EQ(one.Battles, 5000u);
  EXPECT_FALSE(one.Partial);
  EXPECT_EQ(one.AttackersWon + one.DefendersWon, 5000u);
  for (std::int32_t jobs : {2, 4, 7}) {
    SCOPED_TRACE(jobs);
    ExpectSameFigures(PlayOdds(r, 5, 5000, jobs), one);
  }
}

// Every kernel, on 1, 2 and 15 jobs, counts the single battles of the
// seeds: the sample roster, 1 v 1, 10 v 10, 200 v 200 vampires, battles
// over before they start and random rosters.
TEST(OddsRun, EveryKernelCountsTheSingleBattlesOnAnyJobs) {
  const detail::TLaneKernels kernels = detail::LaneKernels();
  for (const test_rosters::TRosterCase& c : test_rosters::OddsRosterCases()) {
    const TOddsResult expected = CountSingly(c.Rosters, c.Seed, c.Battles);
    for (int k = 0; k < kernels.Count; ++k) {
      for (std::int32_t jobs : {1, 2, 15}) {
        SCOPED_TRACE(testing::Message()
                     << c.Name << ", " << kernels.Kernels[k].Name << ", " << jobs << " jobs");
        TOddsOptions options;
        options.Seed = c.Seed;
        options.Battles = c.Battles;
        options.Jobs = jobs;
        options.Kernel = kernels.Kernels[k].Run;
        ExpectSameFigures(RunOdds(c.Rosters, options), expected);
      }
    }
  }
}

struct TTurnCase {
  std::vector<std::int32_t> Turns;
  double Mean, Median;
};

TEST(OddsResult, TurnFiguresFromTheHistogram) {
  const TTurnCase cases[] = {
      {{0}, 0.0, 0.0},          {{3, 1, 2}, 2.0, 2.0},
      {{4, 1, 2, 9}, 4.0, 3.0},  // even count: the mean of the two middle ones
      {{5, 5, 6, 6}, 5.5, 5.5}, {{1, 1, 1, 8}, 2.75, 1.0},
  };
  for (const TTurnCase& c : cases) {
    TOddsResult result;
    result.Battles = c.Turns.size();
    result.TurnsMax = *std::max_element(c.Turns.begin(), c.Turns.end());
    result.TurnsHistogram.assign(result.TurnsMax + 1, 0);
    for (std::int32_t t : c.Turns) {
      result.TurnsTotal += t;
      ++result.TurnsHistogram[t];
    }
    EXPECT_DOUBLE_EQ(result.TurnsMean(), c.Mean);
    EXPECT_DOUBLE_EQ(result.TurnsMedian(), c.Median);
  }
}

// Empty sides: every battle over before it starts, won by the defenders,
// who then have no underdog win to show.
TEST(OddsRun, BattlesOverBeforeTheyStart) {
  TRosters r;
  r.Defenders = {TFighter("Гамма", 2, 3)};
  const TOddsResult result = PlayOdds(r, 1, 300, 2);
  EXPECT_EQ(result.DefendersWon, 300u);
  EXPECT_EQ(result.TurnsMax, 0);
  EXPECT_EQ(result.TurnsHistogram, std::vector<std::uint64_t>{300});
  EXPECT_EQ(result.InFight[1], std::vector<std::uint64_t>{300});
  EXPECT_EQ(result.UnderdogSide, SideAttackers);
  EXPECT_FALSE(result.UnderdogSeed.has_value());
}

// --- Stretches of a run counted apart and merged ----------------------

// Any split of a run into stretches, each counted on a player of its own or
// on one player in turn, in any order, merges into the whole run's figures;
// so does a stretch counted a few battles at a time.
TEST(OddsRanges, MergedStretchesEqualTheWholeRun) {
  const TRosters r = Lopsided();
  const std::uint32_t seed = 4294967000u;  // seeds wrap past the largest within the run
  const std::uint64_t battles = 900;
  std::vector<TBattleRange> tens;
  for (std::uint64_t first = 0; first < battles; first += 10) tens.push_back({first, first + 10});
  struct TCase {
    const char* Name;
    std::vector<TBattleRange> Ranges;
  };
  const TCase cases[] = {
      {"whole", {{0, battles}}},
      {"a single battle at each end", {{0, 1}, {1, 899}, {899, 900}}},
      {"uneven, out of order, one empty", {{613, 900}, {0, 17}, {17, 17}, {17, 613}}},
      {"many", tens},
  };
  const TOddsResult whole = CountSingly(r, seed, battles);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOddsPlayer shared(r, seed);
    std::vector<TRangeTally> apart, together;
    for (const TBattleRange range : c.Ranges) {
      apart.push_back(TOddsPlayer(r, seed).Count(range));
      together.push_back(shared.Count(range));
    }
    ExpectSameFigures(MergeRanges(r, seed, battles, apart), whole);
    ExpectSameFigures(MergeRanges(r, seed, battles, together), whole);
  }
  TOddsPlayer stepped(r, seed);
  TRangeTally range = stepped.Count({0, 0});
  for (std::uint64_t end = 7; end < battles + 7; end += 7) {
    stepped.Extend(range, std::min(end, battles));
  }
  ExpectSameFigures(MergeRanges(r, seed, battles, {range}), whole);
}

// Stretches with gaps between them give the figures of the battles they
// cover, marked partial, with the stretches played; none gives nothing.
TEST(OddsRanges, GapsLeaveAPartialRunOfWhatTheyCover) {
  const TRosters r = Lopsided();
  TOddsPlayer player(r, 77);
  const TOddsResult merged =
      MergeRanges(r, 77, 1000, {player.Count({600, 700}), player.Count({0, 250})});
  const TOddsResult first = CountSingly(r, 77, 250);
  const TOddsResult later = CountSingly(r, 77 + 600, 100);
  EXPECT_TRUE(merged.Partial);
  EXPECT_EQ(merged.Requested, 1000u);
  EXPECT_EQ(merged.Battles, 350u);
  EXPECT_EQ(merged.Played, (std::vector<TBattleRange>{{0, 250}, {600, 700}}));
  EXPECT_EQ(merged.AttackersWon, first.AttackersWon + later.AttackersWon);
  EXPECT_EQ(merged.TurnsTotal, first.TurnsTotal + later.TurnsTotal);
  EXPECT_EQ(merged.TurnsMax, std::max(first.TurnsMax, later.TurnsMax));
  EXPECT_EQ(merged.InFight[1][2], first.InFight[1][2] + later.InFight[1][2]);
  // The underdog's first win is the first one's, which holds one.
  ASSERT_EQ(merged.UnderdogSide, SideDefenders);
  ASSERT_EQ(first.UnderdogSide, SideDefenders);
  EXPECT_EQ(merged.UnderdogSeed, first.UnderdogSeed);

  const TOddsResult none = MergeRanges(r, 77, 1000, {});
  EXPECT_TRUE(none.Partial);
  EXPECT_EQ(none.Battles, 0u);
  EXPECT_TRUE(none.Played.empty());
  EXPECT_EQ(none.InFight[0].size(), r.Attackers.size());
  EXPECT_FALSE(none.UnderdogSeed.has_value());
}

// --- Cancelling and progress -----------------------------------------

TEST(OddsRun, CancelledRunReportsWhatFinished) {
  const TRosters r = Mixed();
  // Workers of a stopped run may look at the flag after the run returns.
  static std::atomic<bool> cancel;
  cancel = false;
  TOddsOptions options;
  options.Battles = MaxOddsBattles;  // far more than finish before the cancel
  options.Jobs = 3;
  options.Cancel = &cancel;
  const auto caller = std::this_thread::get_id();
  std::uint64_t calls = 0;
  std::uint64_t last = 0;
  options.Progress = [&](std::uint64_t done) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_GE(done, last);
    last = done;
    if (++calls == 2) cancel = true;
  };
  const TOddsResult result = RunOdds(r, options);
  EXPECT_TRUE(result.Partial);
  EXPECT_LT(result.Battles, result.Requested);
  EXPECT_GT(result.Battles, 0u);
  EXPECT_EQ(last, result.Battles) << "the last report is the final count";
  EXPECT_EQ(result.AttackersWon + result.DefendersWon, result.Battles);
  std::uint64_t histogram = 0;
  for (std::uint64_t n : result.TurnsHistogram) histogram += n;
  EXPECT_EQ(histogram, result.Battles);
  for (const auto& side : result.InFight) {
    for (std::uint64_t n : side) EXPECT_LE(n, result.Battles);
  }

  // The battles it names as played are those it counted: played again,
  // range by range, they add up to the same figures.
  ASSERT_FALSE(result.Played.empty());
  EXPECT_EQ(result.Played.front().First, 0u);
  TOddsResult again;
  again.InFight[0].assign(r.Attackers.size(), 0);
  again.InFight[1].assign(r.Defenders.size(), 0);
  std::uint64_t end = 0;
  for (const TBattleRange& range : result.Played) {
    EXPECT_LT(range.First, range.End);
    if (end > 0) {
      EXPECT_GT(range.First, end) << "ranges neither touch nor overlap";
    }
    end = range.End;
    const TOddsResult part = PlayOdds(r, OddsSeed(0, range.First), range.End - range.First, 1);
    again.Battles += part.Battles;
    again.AttackersWon += part.AttackersWon;
    again.TurnsTotal += part.TurnsTotal;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      for (std::size_t k = 0; k < part.InFight[side].size(); ++k) {
        again.InFight[side][k] += part.InFight[side][k];
      }
    }
  }
  EXPECT_EQ(again.Battles, result.Battles);
  EXPECT_EQ(again.AttackersWon, result.AttackersWon);
  EXPECT_EQ(again.TurnsTotal, result.TurnsTotal);
  EXPECT_EQ(again.InFight, result.InFight);
}

TEST(OddsRun, CancelledBeforeTheStartPlaysNothing) {
  const TRosters r = Mixed();
  static std::atomic<bool> cancel;
  cancel = true;
  TOddsOptions options;
  options.Battles = 1000;
  options.Jobs = 2;
  options.Cancel = &cancel;
  const TOddsResult result = RunOdds(r, options);
  EXPECT_TRUE(result.Partial);
  EXPECT_EQ(result.Battles, 0u);
  EXPECT_EQ(result.TurnsMean(), 0.0);
  EXPECT_FALSE(result.UnderdogSeed.has_value());
  EXPECT_TRUE(result.Played.empty());
}

// --- Worker threads ----------------------------------------------------

// The system may refuse any thread: a run carries on with the workers that
// started and gives the same figures, and says so when not one started. It
// never starts more workers than there are battles to share.
TEST(OddsRun, CarriesOnWithTheWorkersThatStarted) {
  const TRosters r = Mixed();
  struct TCase {
    std::int32_t Jobs;
    std::uint64_t Battles;
    std::int32_t Allowed;  // threads the system lets start
    std::int32_t Asked;    // threads the run should ask for
  };
  const TCase cases[] = {
      {8, 3000, 100, 8},  {64, 30, 100, 30},
      {1024, 1, 2000, 1}, {8, 3000, 3, 4},  // the fourth is refused, and none after it is tried
      {8, 3000, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Jobs << " jobs, " << c.Allowed << " allowed");
    std::int32_t asked = 0;
    TOddsOptions options;
    options.Seed = 9;
    options.Battles = c.Battles;
    options.Jobs = c.Jobs;
    options.StartThread = [&](TWorkerThread& thread, std::function<void()> run) {
      return ++asked <= c.Allowed && thread.Start(std::move(run));
    };
    ExpectSameFigures(RunOdds(r, options), PlayOdds(r, 9, c.Battles, 1));
    EXPECT_EQ(asked, c.Asked);
  }
  TOddsOptions none;
  none.Jobs = 4;
  none.Battles = 5000;
  none.StartThread = [](TWorkerThread&, const std::function<void()>&) { return false; };
  EXPECT_THROW(RunOdds(r, none), TNoWorkerThreads);
}

#ifdef __linux__
// A worker's stack is the small one it asks for, not the system's 8 MiB.
TEST(WorkerThread, HasASmallStack) {
  std::size_t stack = 0;
  TWorkerThread thread;
  ASSERT_TRUE(thread.Start([&stack] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
  }));
  thread.Join();
  EXPECT_FALSE(thread.Running());
  EXPECT_GE(stack, WorkerStackBytes);
  EXPECT_LT(stack, 2 * WorkerStackBytes);
}
#endif

TEST(OddsRun, RefusesCountsOutOfRange) {
  const TRosters r = Mixed();
  struct TCase {
    std::uint64_t Battles;
    std::int32_t Jobs;
  };
  for (const TCase c : {TCase{0, 1}, TCase{MaxOddsBattles + 1, 1}, TCase{10, 0}, TCase{10, -3},
                        TCase{10, MaxOddsJobs + 1}}) {
    EXPECT_THROW(PlayOdds(r, 0, c.Battles, c.Jobs), std::invalid_argument)
        << c.Battles << " battles, " << c.Jobs << " jobs";
  }
  TRosters crowd = r;
  crowd.Attackers.assign(MaxFighters + 1, TFighter("Толпа", 1, 7));
  TOddsOptions options;
  EXPECT_THROW(RunOdds(crowd, options), std::invalid_argument);
}

// --- The Wilson interval ---------------------------------------------

TEST(Wilson, KnownIntervals) {
  struct TCase {
    std::uint64_t Successes, Trials;
    double Low, High;
  };
  // Worked out to 15 digits with 40-digit decimal arithmetic.
  const TCase cases[] = {
      {0, 10, 0.0, 0.277532799862889},
      {10, 10, 0.722467200137111, 1.0},
      {5, 10, 0.236593090512564, 0.763406909487436},
      {81, 263, 0.255288519878274, 0.366209576982800},
      {1, 1000000, 0.000000176524577, 0.000005664911804},
      {999999, 1000000, 0.999994335088196, 0.999999823475423},
      {50000, 100000, 0.496901084359690, 0.503098915640310},
      {0, 0, 0.0, 1.0},
  };
  for (const TCase& c : cases) {
    const TInterval interval = WilsonInterval(c.Successes, c.Trials);
    EXPECT_NEAR(interval.Low, c.Low, 1e-12) << c.Successes << "/" << c.Trials;
    EXPECT_NEAR(interval.High, c.High, 1e-12) << c.Successes << "/" << c.Trials;
  }
  // Exactly on the bounds at a rate of 0 or 1, not a rounding step off.
  EXPECT_EQ(WilsonInterval(0, 7).Low, 0.0);
  EXPECT_EQ(WilsonInterval(7, 7).High, 1.0);
}

}  // namespace
}  // namespace tarvela
