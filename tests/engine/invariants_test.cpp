// Whole battles on random rosters (0 to 200 a side, every class and level,
// empty and longest names) and fixed seeds, played turn by turn through the
// rules' own steps and checked after every turn; then the same battle from
// RunBattle, narrated and text-free, must come out identical.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sources.h"

namespace tarvela::testing {
namespace {

using TLines = std::vector<std::string>;

// No battle here comes near this many turns; reaching it means a battle
// that does not end.
constexpr std::int32_t TurnLimit = 1'000'000;

struct TRosterCase {
  std::uint32_t Seed;  // the battle's seed; also makes the rosters
  std::int32_t Attackers, Defenders;
  std::int32_t Level = -1;  // every fighter's level, or -1 for levels at random
};

std::string RandomName(std::mt19937& make) {
  static const char* const Short[] = {"Альфа", "Бета", "Gamma", "Дельта-7", " ", "Ё ё"};
  switch (make() % 8) {
    case 0:
      return "";
    case 1: {
      // The longest name, in two-byte and one-byte characters.
      std::string name;
      for (std::int32_t i = 0; i < MaxNameLength; ++i) name += i % 3 == 0 ? "x" : "Ж";
      return name;
    }
    default:
      return Short[make() % std::size(Short)];
  }
}

template <class TSource>
void FillRandomly(TBattleT<TSource>& battle, const TRosterCase& c) {
  std::mt19937 make(c.Seed ^ 0x5eed5eedu);
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::int32_t count = side == SideAttackers ? c.Attackers : c.Defenders;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto classIndex = static_cast<std::int32_t>(make() % ClassCount);
      const auto drawn = static_cast<std::int32_t>(make() % LevelCount);
      const std::int32_t level = c.Level < 0 ? drawn : c.Level;
      battle.AddFighter(side, TFighter(RandomName(make), classIndex, level));
    }
  }
}

std::vector<TFighter> Everyone(const TCountingBattle& battle) {
  std::vector<TFighter> all;
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    all.insert(all.end(), battle.Fighters(side).begin(), battle.Fighters(side).end());
  }
  return all;
}

bool StartsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// Plays the battle as RunBattle does, one step at a time, and checks each
// turn, counting the turns played; stops at the first broken rule.
void PlayCheckedBattle(TCountingBattle& battle, const TLineList& log, std::int32_t& turns) {
  turns = 0;
  while (battle.BattleOver() == 0) {
    const std::int32_t side = turns == 0 ? SideAttackers : battle.RandomRaw() % 2;
    const std::int32_t other = 1 - side;
    std::int32_t index = 0;
    do {
      index = battle.RandomInt(battle.FighterCount(side));
    } while (battle.Fighters(side)[index].Active == 0);
    const TFighter actor = battle.Fighters(side)[index];

    // A look at the attack ahead of the turn: the roll changes no fighter,
    // so with the draws put back the turn rolls the very same attack.
    const TCountingRandom beforeRoll = battle.Source();
    const TAttack attack = battle.RollAttack(side, index);
    battle.Source() = beforeRoll;

    const auto opponents = battle.Fighters(other);
    const auto inFight = static_cast<std::int32_t>(std::count_if(
        opponents.begin(), opponents.end(), [](const TFighter& f) { return f.Active != 0; }));
    EXPECT_LE(attack.TargetCount, std::min(10 - actor.Level, inFight));
    EXPECT_GE(attack.TargetCount, std::min(1, inFight));
    std::vector<std::uint8_t> chosen(opponents.size());
    for (std::int32_t i = 0; i < attack.TargetCount; ++i) {
      const std::int32_t target = attack.Targets[i];
      ASSERT_GE(target, 0);
      ASSERT_LT(target, static_cast<std::int32_t>(opponents.size()));
      EXPECT_NE(opponents[target].Active, 0) << "a fighter out of the fight is a target";
      EXPECT_EQ(chosen[target]++, 0) << "fighter " << target << " is a target twice";
    }

    const std::vector<TFighter> before = Everyone(battle);
    const std::size_t linesBefore = log.Lines.size();
    battle.PlayTurn(side, index);
    ++turns;

    // One attack line, then one line per target in the order drawn.
    EXPECT_EQ(log.Lines.size(), linesBefore + 1 + attack.TargetCount);
    if (log.Lines.size() == linesBefore + 1 + attack.TargetCount) {
      EXPECT_TRUE(StartsWith(log.Lines[linesBefore], actor.Name + " ("));
      for (std::int32_t i = 0; i < attack.TargetCount; ++i) {
        EXPECT_TRUE(
            StartsWith(log.Lines[linesBefore + 1 + i], opponents[attack.Targets[i]].Name + " ("));
      }
    }

    // Only the targets change, and only their health and state: health
    // never rises, and a fighter out of the fight stays out.
    const std::vector<TFighter> after = Everyone(battle);
    const std::size_t otherStart = other == SideAttackers ? 0 : battle.Fighters(0).size();
    for (std::size_t i = 0; i < after.size(); ++i) {
      const bool target =
          i >= otherStart && i - otherStart < chosen.size() && chosen[i - otherStart] != 0;
      const TFighter &was = before[i], &now = after[i];
      EXPECT_EQ(now.Name, was.Name);
      EXPECT_EQ(now.ClassIndex, was.ClassIndex);
      EXPECT_EQ(now.Level, was.Level);
      EXPECT_LE(now.Health, was.Health);
      EXPECT_LE(now.Health, FullHealth(now.Level));
      EXPECT_LE(now.Active, was.Active);
      if (!target) {
        EXPECT_EQ(now, was) << "fighter " << i << " changed without being hit";
      }
    }
    if (::testing::Test::HasFailure()) return;
    ASSERT_LT(turns, TurnLimit) << "the battle does not end";
  }
}

void ExpectSameBattle(TCountingBattle& a, TCountingBattle& b) {
  EXPECT_EQ(a.Source().Count(), b.Source().Count()) << "draws";
  EXPECT_EQ(a.Turns(), b.Turns());
  EXPECT_EQ(a.DefendersWon(), b.DefendersWon());
  EXPECT_EQ(Everyone(a), Everyone(b));
}

std::vector<TRosterCase> Cases() {
  std::vector<TRosterCase> cases = {
      // clang-format off
      {1, 0, 0},    {2, 0, 7},     {3, 9, 0},     {4, 1, 1},       {5, 1, 200},
      {6, 200, 1},  {7, 200, 200}, {8, 200, 200}, {9, 199, 200},   {10, 50, 50},
      {11, 10, 10}, {12, 3, 3},    {13, 2, 1},    {4294967295u, 20, 20},
      // Even sides of one level fight longest.
      {20, 200, 200, 0}, {21, 200, 200, 7}, {22, 120, 120, 3}, {23, 1, 1, 0},
      // clang-format on
  };
  // Sizes spread over the whole range, from a fixed generator.
  std::mt19937 sizes(20261222);
  for (std::uint32_t seed = 100; seed < 160; ++seed) {
    cases.push_back({seed, static_cast<std::int32_t>(sizes() % (MaxFighters + 1)),
                     static_cast<std::int32_t>(sizes() % (MaxFighters + 1))});
  }
  for (std::uint32_t seed = 200; seed < 300; ++seed) {
    cases.push_back({seed, static_cast<std::int32_t>(1 + sizes() % 12),
                     static_cast<std::int32_t>(1 + sizes() % 12)});
  }
  return cases;
}

TEST(RandomBattles, KeepEveryRuleOnEveryTurn) {
  std::int32_t longest = 0;
  for (const TRosterCase& c : Cases()) {
    SCOPED_TRACE(::testing::Message()
                 << "seed " << c.Seed << ", " << c.Attackers << " against " << c.Defenders);
    TCountingBattle stepped{TCountingRandom(c.Seed)};
    TLineList steppedLog, steppedResults;
    stepped.SetOutputs(&steppedLog, &steppedResults);
    FillRandomly(stepped, c);
    std::int32_t turns = 0;
    PlayCheckedBattle(stepped, steppedLog, turns);
    if (HasFailure()) return;
    stepped.ShowResults();
    longest = std::max(longest, turns);

    // The report: the winner the last end-of-battle test found, two spacers,
    // and a header and one line per fighter for each side.
    const TLines& report = steppedResults.Lines;
    ASSERT_EQ(report.size(), 5u + c.Attackers + c.Defenders);
    EXPECT_EQ(report[0],
              stepped.DefendersWon() != 0 ? "Победили Защищающиеся " : "Победили Атакующие ");
    EXPECT_EQ(report[3], "Атакующие: ");
    EXPECT_EQ(report[4 + c.Attackers], "Защищающиеся: ");

    // RunBattle plays exactly the battle of its steps, with text and without.
    TCountingBattle narrated{TCountingRandom(c.Seed)}, silent{TCountingRandom(c.Seed)};
    TLineList log, results;
    narrated.SetOutputs(&log, &results);
    for (TCountingBattle* battle : {&narrated, &silent}) {
      FillRandomly(*battle, c);
      battle->RunBattle();
    }
    EXPECT_EQ(narrated.Turns(), turns);
    EXPECT_EQ(narrated.Source().Count(), stepped.Source().Count());
    EXPECT_EQ(narrated.DefendersWon(), stepped.DefendersWon());
    EXPECT_EQ(Everyone(narrated), Everyone(stepped));
    EXPECT_EQ(log.Lines, steppedLog.Lines);
    EXPECT_EQ(results.Lines, report);
    ExpectSameBattle(narrated, silent);
    EXPECT_TRUE(silent.LineBuffer().empty());

    // The program's own battle reads its draws from the generator's buffer
    // several at a time; it plays the same battle and leaves the generator
    // at the same place.
    TBattle lookingAhead{TRandom(c.Seed)};
    TLineList aheadLog;
    lookingAhead.SetOutputs(&aheadLog, nullptr);
    FillRandomly(lookingAhead, c);
    lookingAhead.RunBattle();
    EXPECT_EQ(lookingAhead.Turns(), turns);
    EXPECT_EQ(lookingAhead.DefendersWon(), stepped.DefendersWon());
    EXPECT_EQ(aheadLog.Lines, steppedLog.Lines);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lookingAhead.Source().Raw(), narrated.Source().Raw());
    if (HasFailure()) return;
  }
  // The cases include long battles, not only those that end at once.
  EXPECT_GT(longest, 500);
}

}  // namespace
}  // namespace tarvela::testing
