// The attack roll: which draws it takes, in which order, what it decides and
// the sentence it leaves in the line buffer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources.h"

namespace tarvela::testing {
namespace {

struct TRollCase {
  const char* Title;
  std::int32_t Side;  // the actor's side; the actor stands at position 0
  TEntry Actor;
  std::vector<std::int32_t> OpponentsActive;  // one entry per opposing fighter
  std::vector<std::int32_t> Draws;            // every draw the roll must take
  std::int32_t Level, Melee, Paralysing, Strength;
  std::vector<std::int32_t> Targets;
  const char* Sentence;
};

void PrintTo(const TRollCase& c, std::ostream* os) { *os << c.Title; }

class RollAttackTest : public ::testing::TestWithParam<TRollCase> {};

TEST_P(RollAttackTest, TakesItsDrawsAndWritesItsSentence) {
  const TRollCase& c = GetParam();
  TScriptedBattle battle;
  TLineList log;
  battle.SetOutputs(&log, nullptr);
  const std::int32_t opposing = 1 - c.Side;
  battle.AddFighter(c.Side, TFighter(c.Actor.Name, c.Actor.ClassIndex, c.Actor.Level));
  for (std::size_t i = 0; i < c.OpponentsActive.size(); ++i) {
    battle.AddFighter(opposing, TFighter("Противник", 1, 4));
    battle.SetFighterState(opposing, static_cast<std::int32_t>(i), 12, c.OpponentsActive[i]);
  }
  battle.Source().Serve(c.Draws);

  const TAttack attack = battle.RollAttack(c.Side, 0);

  EXPECT_EQ(battle.Source().Left(), 0u) << "draws left over";
  EXPECT_EQ(attack.Level, c.Level);
  EXPECT_EQ(attack.Melee, c.Melee);
  EXPECT_EQ(attack.Paralysing, c.Paralysing);
  EXPECT_EQ(attack.Strength, c.Strength);
  ASSERT_EQ(attack.TargetCount, static_cast<std::int32_t>(c.Targets.size()));
  for (std::size_t i = 0; i < c.Targets.size(); ++i) EXPECT_EQ(attack.Targets[i], c.Targets[i]);
  EXPECT_EQ(battle.LineBuffer(), c.Sentence);
  EXPECT_TRUE(log.Lines.empty()) << "the roll leaves appending to its caller";
}

// Raw draws are chosen above the modulus where it matters, so that a draw
// reduced by the wrong modulus, or taken out of order, shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RollAttackTest,
    ::testing::Values(
        // clang-format off
        TRollCase{"mage_level3_three_targets", 0, {"Альфа", 0, 3}, {1, 1, 1, 1},
                  // level 4%3=1, paralysing 1, RandomInt(7): 9%7=2 so 3 wanted,
                  // targets 6%4=2, 4%4=0, 2%4=2 again (redrawn), 7%4=3, strength 5%3=2
                  {4, 1, 9, 6, 4, 2, 7, 5}, 4, 0, 1, 2, {2, 0, 3},
                  "Альфа (маг 3 уровня) кастует сильное парализующее заклинание 4 уровня "},
        TRollCase{"fighter_beyond_category_blow", 0, {"Бета", 1, 0}, {1, 1},
                  // level 3%3=0, paralysing drawn but unnamed, 10%10=0 so 1 wanted,
                  // target 1, strength 4%3=1
                  {3, 1, 10, 1, 4}, 0, 1, 1, 1, {1},
                  "Бета (боец вне категорий) атакует средним ударом вне категорий "},
        TRollCase{"vampire_level7_capped_spell", 0, {"Гамма", 2, 7}, {1},
                  // level 7+2 capped to 7, vampire draw 0 (a spell), +1 capped, paralysing 0,
                  // RandomInt(3) 2: 3 wanted, only one opponent: RandomInt(1), strength 0
                  {2, 0, 0, 2, 5, 3}, 7, 0, 0, 0, {0},
                  "Гамма (вампир 7 уровня) кастует слабое боевое заклинание 7 уровня "},
        TRollCase{"vampire_never_beyond_category", 1, {"Упырь", 2, 0}, {1, 1, 1},
                  // a defender attacks the attackers; level 0, blow, raised to 1
                  {0, 1, 0, 0, 1, 0}, 1, 1, 0, 0, {1},
                  "Упырь (вампир вне категорий) атакует слабым ударом 1 уровня "},
        TRollCase{"fighter_level6_capped", 0, {"Щит", 1, 6}, {1},
                  {2, 0, 0, 0, 2}, 7, 1, 0, 2, {0},
                  "Щит (боец 6 уровня) атакует сильным ударом 7 уровня "},
        TRollCase{"inactive_and_chosen_opponents_are_redrawn", 0, {"Искра", 0, 0}, {1, 0, 1},
                  // 3 wanted, only 2 in the fight: 1 is out (redrawn), 0, 0 again
                  // (redrawn), 2; then no candidate is left and the count drops to 2
                  {0, 0, 2, 1, 0, 0, 2, 1}, 0, 0, 0, 1, {0, 2},
                  "Искра (маг вне категорий) кастует среднее боевое заклинание вне категорий "},
        TRollCase{"no_opponent_in_the_fight_draws_no_target", 0, {"", 0, 5}, {0, 0},
                  {1, 1, 0, 2}, 6, 0, 1, 2, {},
                  " (маг 5 уровня) кастует сильное парализующее заклинание 6 уровня "},
        TRollCase{"empty_opposing_roster", 1, {"Одинокий", 1, 2}, {},
                  {0, 0, 4, 0}, 2, 1, 0, 0, {},
                  // clang-format on
                  "Одинокий (боец 2 уровня) атакует слабым ударом 2 уровня "}),
    [](const auto& info) { return std::string(info.param.Title); });

TEST(RollAttack, BuildsNoTextWithoutALog) {
  TScriptedBattle battle;
  Fill(battle, SideAttackers, {{"Альфа", 0, 3}});
  Fill(battle, SideDefenders, {{"Бета", 1, 1}});
  battle.Source().Serve({4, 1, 9, 0, 5});
  const TAttack attack = battle.RollAttack(SideAttackers, 0);
  EXPECT_EQ(attack.TargetCount, 1);
  EXPECT_EQ(attack.Strength, 2);
  EXPECT_TRUE(battle.LineBuffer().empty());
}

TEST(RollAttack, RefusesAFighterOutsideTheRoster) {
  TScriptedBattle battle;
  Fill(battle, SideAttackers, {{"Альфа", 0, 3}});
  EXPECT_THROW(battle.RollAttack(SideAttackers, 1), std::out_of_range);
  EXPECT_THROW(battle.RollAttack(SideDefenders, 0), std::out_of_range);
  EXPECT_THROW(battle.RollAttack(2, 0), std::out_of_range);
  EXPECT_EQ(battle.Source().Consumed(), 0u);
}

}  // namespace
}  // namespace tarvela::testing
