// The end-of-battle test, the results page and whole battles: scripted ones
// that pin every draw, and real ones that pin the generator's contract.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shared/helpers.h"
#include "sources.h"

namespace tarvela::testing {
namespace {

using TLines = std::vector<std::string>;

// --- BattleOver ------------------------------------------------------

struct TBalanceCase {
  std::vector<std::int32_t> Attackers, Defenders;  // levels in the fight
  std::int32_t Over, DefendersWon;
};

void PrintTo(const TBalanceCase& c, std::ostream* os) {
  *os << "WA levels " << c.Attackers.size() << " WD levels " << c.Defenders.size();
}

class BattleOverTest : public ::testing::TestWithParam<TBalanceCase> {};

TEST_P(BattleOverTest, WeighsTheSidesInTheFight) {
  const TBalanceCase& c = GetParam();
  TScriptedBattle battle;
  // Each side also holds a fighter of level 0 out of the fight, who must
  // weigh nothing.
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    battle.AddFighter(side, TFighter("Выбывший", 0, 0));
    battle.SetFighterState(side, 0, 2, 0);
    for (std::int32_t level : side == SideAttackers ? c.Attackers : c.Defenders) {
      battle.AddFighter(side, TFighter("Боец", 1, level));
    }
  }
  EXPECT_EQ(battle.BattleOver(), c.Over);
  EXPECT_EQ(battle.DefendersWon(), c.DefendersWon);
  EXPECT_EQ(battle.BattleOver(), c.Over) << "a second call answers the same";
  EXPECT_EQ(battle.Source().Consumed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BattleOverTest,
                         ::testing::Values(TBalanceCase{{0}, {3}, 1, 0},        // 60 / 8 = 7
                                           TBalanceCase{{0}, {3, 5, 7}, 1, 0},  // 60 / 12 = 5
                                           TBalanceCase{{0}, {3, 4}, 0, 0},     // 60 / 13 = 4
                                           TBalanceCase{{2, 2}, {1, 4}, 0, 1},  // equal: defenders
                                           TBalanceCase{{7}, {4}, 1, 1},        // 5 / 1 = 5
                                           TBalanceCase{{}, {6}, 1, 1}, TBalanceCase{{6}, {}, 1, 0},
                                           TBalanceCase{{}, {}, 1, 1}));

// --- ShowResults -----------------------------------------------------

struct TResultLineCase {
  TEntry Fighter;
  std::int32_t Health, Active;
  const char* Line;
};

void PrintTo(const TResultLineCase& c, std::ostream* os) { *os << c.Line; }

class ResultLineTest : public ::testing::TestWithParam<TResultLineCase> {};

TEST_P(ResultLineTest, ListsHealthAndState) {
  const TResultLineCase& c = GetParam();
  TScriptedBattle battle;
  TLineList results;
  battle.SetOutputs(nullptr, &results);
  Fill(battle, SideDefenders, {c.Fighter});
  battle.SetFighterState(SideDefenders, 0, c.Health, c.Active);
  battle.ShowResults();
  ASSERT_EQ(results.Lines.size(), 6u);
  EXPECT_EQ(results.Lines[5], c.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultLineTest,
    ::testing::Values(
        TResultLineCase{{"Альфа", 0, 0}, 20, 1, "Альфа (маг вне категорий): 20/20"},
        TResultLineCase{{"Бета", 1, 3}, 1, 0, "Бета (боец 3 уровня ): 1/14 - без сознания"},
        TResultLineCase{{"Гамма", 2, 5}, 10, 0, "Гамма (вампир 5 уровня ): 10/10 - обездвижен"},
        TResultLineCase{{"Дельта", 0, 7}, -3, 0, "Дельта (маг 7 уровня ): -3/6 - без сознания"},
        TResultLineCase{{"Эпсилон", 1, 2}, 7, 1, "Эпсилон (боец 2 уровня ): 7/16"},
        TResultLineCase{{"Ж", 1, 2}, 3, 0, "Ж (боец 2 уровня ): 3/16 - обездвижен"},
        TResultLineCase{{"З", 1, 2}, 2, 0, "З (боец 2 уровня ): 2/16 - без сознания"},
        TResultLineCase{{"", 2, 1}, 1, 1, " (вампир 1 уровня ): 1/18"}));

TEST(ShowResults, WholeReportReplacesThePreviousOne) {
  TScriptedBattle battle;
  TLineList results;
  results.Lines = {"прошлый отчёт"};
  battle.SetOutputs(nullptr, &results);
  Fill(battle, SideAttackers, {{"Альфа", 0, 0}});
  Fill(battle, SideDefenders, {{"Бета", 1, 3}, {"Гамма", 2, 5}});
  battle.SetFighterState(SideDefenders, 0, 1, 0);
  battle.SetFighterState(SideDefenders, 1, 10, 0);
  battle.BattleOver();
  battle.ShowResults();
  EXPECT_EQ(results.Lines, (TLines{"Победили Атакующие ", " ", " ",
                                   "Атакующие: ", "Альфа (маг вне категорий): 20/20",
                                   "Защищающиеся: ", "Бета (боец 3 уровня ): 1/14 - без сознания",
                                   "Гамма (вампир 5 уровня ): 10/10 - обездвижен"}));
}

// --- RunBattle -------------------------------------------------------

struct TNoTurnCase {
  const char* Title;
  std::vector<TEntry> Attackers, Defenders;
  TLines Results;
};

void PrintTo(const TNoTurnCase& c, std::ostream* os) { *os << c.Title; }

class BattleWithoutTurnTest : public ::testing::TestWithParam<TNoTurnCase> {};

// Battles decided before the first turn draw nothing and report everyone at
// full health.
TEST_P(BattleWithoutTurnTest, EndsAtOnce) {
  const TNoTurnCase& c = GetParam();
  TScriptedBattle battle;  // no draws scripted: any draw throws
  TLineList log, results;
  log.Lines = {"прошлая битва"};
  battle.SetOutputs(&log, &results);
  Fill(battle, SideAttackers, c.Attackers);
  Fill(battle, SideDefenders, c.Defenders);
  battle.RunBattle();
  EXPECT_EQ(battle.Turns(), 0);
  EXPECT_TRUE(log.Lines.empty());
  EXPECT_EQ(results.Lines, c.Results);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BattleWithoutTurnTest,
    ::testing::Values(
        TNoTurnCase{"both_empty",
                    {},
                    {},
                    {"Победили Защищающиеся ", " ", " ", "Атакующие: ", "Защищающиеся: "}},
        TNoTurnCase{"no_attackers",
                    {},
                    {{"Бета", 1, 6}},
                    {"Победили Защищающиеся ", " ", " ",
                     "Атакующие: ", "Защищающиеся: ", "Бета (боец 6 уровня ): 8/8"}},
        TNoTurnCase{"no_defenders",
                    {{"Альфа", 2, 6}},
                    {},
                    {"Победили Атакующие ", " ", " ",
                     "Атакующие: ", "Альфа (вампир 6 уровня ): 8/8", "Защищающиеся: "}},
        TNoTurnCase{
            "five_times_heavier",
            {{"Альфа", 0, 0}},
            {{"Бета", 1, 3}, {"Гамма", 0, 5}, {"Дельта", 2, 7}},
            {"Победили Атакующие ", " ", " ", "Атакующие: ", "Альфа (маг вне категорий): 20/20",
             "Защищающиеся: ", "Бета (боец 3 уровня ): 14/14", "Гамма (маг 5 уровня ): 10/10",
             "Дельта (вампир 7 уровня ): 6/6"}}),
    [](const auto& info) { return std::string(info.param.Title); });

// A three-turn battle with every draw scripted: the attackers open without a
// side draw, later turns draw the side, and a fighter draw per turn.
TEST(RunBattle, ScriptedBattlePlaysTurnByTurn) {
  const std::vector<std::int32_t> draws{
      // turn 1, attackers (no side draw): fighter 0; ВК combat spell, 1 target:
      // Гамма, weak; Гамма fails RandomInt(4) and takes 8
      0, 0, 0, 0, 1, 0, 1,
      // turn 2: side 3 % 2 = 1; fighter Бета; strong blow of level 1 on Альфа:
      // level test 0, no dodge, no beyond-category defence: 11 damage
      3, 0, 0, 0, 0, 0, 2, 0, 1, 1,
      // turn 3: side 0; Альфа paralyses Бета and Гамма
      0, 0, 0, 1, 1, 0, 1, 0, 1, 2};
  TScriptedBattle battle;
  TLineList log, results;
  battle.SetOutputs(&log, &results);
  Fill(battle, SideAttackers, {{"Альфа", 0, 0}});
  Fill(battle, SideDefenders, {{"Бета", 1, 1}, {"Гамма", 0, 1}});

  const TLines expectedLog{
      "Альфа (маг вне категорий) кастует слабое боевое заклинание вне категорий ",
      "Гамма (маг 1 уровня) -  повреждения: 8",
      "Бета (боец 1 уровня) атакует сильным ударом 1 уровня ",
      "Альфа (маг вне категорий) -  повреждения: 11",
      "Альфа (маг вне категорий) кастует слабое парализующее заклинание вне категорий ",
      "Бета (боец 1 уровня) -  - обездвижен",
      "Гамма (маг 1 уровня) -  - обездвижен"};
  const TLines expectedResults{"Победили Атакующие ",
                               " ",
                               " ",
                               "Атакующие: ",
                               "Альфа (маг вне категорий): 9/20",
                               "Защищающиеся: ",
                               "Бета (боец 1 уровня ): 18/18 - обездвижен",
                               "Гамма (маг 1 уровня ): 10/18 - обездвижен"};

  // The second battle restores everyone, so the same draws replay it exactly.
  for (int round = 0; round < 2; ++round) {
    battle.Source().Serve(draws);
    battle.RunBattle();
    EXPECT_EQ(battle.Source().Left(), 0u);
    EXPECT_EQ(battle.Turns(), 3);
    EXPECT_EQ(battle.DefendersWon(), 0);
    EXPECT_EQ(log.Lines, expectedLog);
    EXPECT_EQ(results.Lines, expectedResults);
  }
}

// --- The real generator ----------------------------------------------

TEST(Random, FollowsTheMersenneTwisterContract) {
  TRandom random(5489);
  std::mt19937 reference(5489);
  std::int32_t last = 0;
  for (int i = 0; i < 10000; ++i) {
    last = random.Raw();
    ASSERT_EQ(static_cast<std::uint32_t>(last), reference() >> 1);
  }
  // The 10000th output of a default-seeded mt19937 is 4123659995.
  EXPECT_EQ(last, 4123659995u >> 1);
  random.Seed(7);
  std::mt19937 reseeded(7);
  EXPECT_EQ(static_cast<std::uint32_t>(random.Raw()), reseeded() >> 1);
}

TEST(Random, RandomIntOfZeroDrawsNothing) {
  TScriptedBattle battle;
  EXPECT_EQ(battle.RandomInt(0), 0);
  battle.Source().Serve({7});
  EXPECT_EQ(battle.RandomInt(1), 0);
  EXPECT_EQ(battle.Source().Consumed(), 1u);
}

const std::vector<TEntry> MixedAttackers{
    {"Альфа", 0, 0}, {"Бета", 1, 2}, {"Гамма", 2, 3}, {"Дельта", 0, 5}, {"Эпсилон", 1, 7}};
const std::vector<TEntry> MixedDefenders{
    {"Жар", 2, 1}, {"Зной", 1, 1}, {"Иней", 0, 4}, {"Кремень", 2, 6}, {"Лёд", 1, 3}};

std::uint64_t Fnv1a(const TLines& lines) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const std::string& line : lines) {
    for (unsigned char c : line + '\n') hash = (hash ^ c) * 1099511628211ull;
  }
  return hash;
}

// Building the text must not change the battle: with and without sinks the
// same seed takes the same draws and leaves the same fighters.
TEST(RunBattle, NarratedAndSilentBattlesAreTheSame) {
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    TCountingBattle narrated{TCountingRandom(seed)}, silent{TCountingRandom(seed)};
    TLineList log, results;
    narrated.SetOutputs(&log, &results);
    for (auto* battle : {&narrated, &silent}) {
      Fill(*battle, SideAttackers, MixedAttackers);
      Fill(*battle, SideDefenders, MixedDefenders);
      battle->RunBattle();
    }
    ASSERT_EQ(narrated.Source().Count(), silent.Source().Count()) << "seed " << seed;
    ASSERT_EQ(narrated.Turns(), silent.Turns());
    ASSERT_EQ(narrated.DefendersWon(), silent.DefendersWon());
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      for (std::size_t i = 0; i < narrated.Fighters(side).size(); ++i) {
        ASSERT_EQ(narrated.Fighters(side)[i], silent.Fighters(side)[i]) << "seed " << seed;
      }
    }
    ASSERT_TRUE(silent.LineBuffer().empty());
    // Every turn writes one attack line and one per target, and the log
    // holds at least one line per turn.
    ASSERT_GE(log.Lines.size(), static_cast<std::size_t>(narrated.Turns()));
    ASSERT_EQ(results.Lines.size(), 5u + MixedAttackers.size() + MixedDefenders.size());
  }
}

// The longest lines the battle writes: names of 199 four-byte characters
// on vampires beyond category, the class and level with the longest texts,
// and fighters of level 7, whose hits say the most. Every line is whole.
TEST(RunBattle, NarratesTheLongestNamesWhole) {
  const std::string name = Repeat("𝔄", MaxNameLength);
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    TBattle battle{TRandom(seed)};
    TLineList log, results;
    battle.SetOutputs(&log, &results);
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      battle.AddFighter(side, TFighter(name, ClassVampire, 0));
      battle.AddFighter(side, TFighter(name, ClassMage, 7));
      battle.AddFighter(side, TFighter(name, ClassFighter, 7));
    }
    battle.RunBattle();
    ASSERT_GT(log.Lines.size(), 0u);
    for (const std::string& line : log.Lines) {
      ASSERT_TRUE(line.starts_with(name + " (")) << line;
    }
    ASSERT_TRUE(results.Lines.back().starts_with(name + " (боец 7 уровня ): "))
        << results.Lines.back();
  }
}

// A seed replays the same battle in every version on every machine; these
// outcomes are part of that promise.
TEST(RunBattle, SeedsReplayPinnedBattles) {
  struct TPinned {
    std::uint32_t Seed;
    std::int32_t Turns, DefendersWon;
    std::size_t LogLines;
    std::uint64_t LogHash;
  };
  const TPinned pinned[] = {
      {0, 17, 0, 57, 4553284818970454444ull},   {1, 11, 0, 46, 18168493679164378421ull},
      {2, 22, 0, 63, 1017688483668072887ull},   {3, 35, 0, 113, 4070619616993014362ull},
      {12, 15, 1, 54, 16503009348736824526ull}, {4294967295u, 2, 0, 11, 6191919364559826000ull},
  };
  for (const TPinned& p : pinned) {
    TBattle battle(TRandom(p.Seed));
    TLineList log, results;
    battle.SetOutputs(&log, &results);
    Fill(battle, SideAttackers, MixedAttackers);
    Fill(battle, SideDefenders, MixedDefenders);
    battle.RunBattle();
    EXPECT_EQ(battle.Turns(), p.Turns) << "seed " << p.Seed;
    EXPECT_EQ(battle.DefendersWon(), p.DefendersWon) << "seed " << p.Seed;
    EXPECT_EQ(log.Lines.size(), p.LogLines) << "seed " << p.Seed;
    EXPECT_EQ(Fnv1a(log.Lines), p.LogHash) << "seed " << p.Seed;
  }
}

}  // namespace
}  // namespace tarvela::testing
