// One hit: the defence roll (its draws and their order), paralysis, damage,
// unconsciousness and the target's line; and one whole turn.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "sources.h"

namespace tarvela::testing {
namespace {

TAttack MakeAttack(std::int32_t level, bool melee, std::int32_t paralysing, std::int32_t strength) {
  TAttack attack;
  attack.Level = level;
  attack.Melee = melee;
  attack.Paralysing = paralysing;
  attack.Strength = strength;
  return attack;
}

struct THitCase {
  const char* Title;
  TAttack Attack;
  TEntry Target;
  std::int32_t Health;  // before the hit
  std::vector<std::int32_t> Draws;
  std::int32_t HealthAfter, ActiveAfter;
  const char* Line;
};

void PrintTo(const THitCase& c, std::ostream* os) { *os << c.Title; }

class ResolveHitTest : public ::testing::TestWithParam<THitCase> {};

TEST_P(ResolveHitTest, DecidesTheHitAndWritesTheLine) {
  const THitCase& c = GetParam();
  TScriptedBattle battle;
  TLineList log;
  battle.SetOutputs(&log, nullptr);
  battle.AddFighter(SideDefenders, TFighter("Свидетель", 0, 1));
  battle.AddFighter(SideDefenders, TFighter(c.Target.Name, c.Target.ClassIndex, c.Target.Level));
  battle.SetFighterState(SideDefenders, 1, c.Health, 1);
  battle.Source().Serve(c.Draws);

  battle.ResolveHit(SideDefenders, 1, c.Attack);

  EXPECT_EQ(battle.Source().Left(), 0u) << "draws left over";
  const TFighter& target = battle.Fighters(SideDefenders)[1];
  EXPECT_EQ(target.Health, c.HealthAfter);
  EXPECT_EQ(target.Active, c.ActiveAfter);
  EXPECT_EQ(battle.LineBuffer(), c.Line);
  const TFighter& bystander = battle.Fighters(SideDefenders)[0];
  EXPECT_EQ(bystander.Health, 18);
  EXPECT_EQ(bystander.Active, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveHitTest,
    ::testing::Values(
        // d = -1: RandomInt(4) of 3 is not 0, no defence; 2 + 0 + 8 - 4 = 6 damage
        // clang-format off
        THitCase{"strong_combat_spell", MakeAttack(4, 0, 0, 2), {"Гром", 1, 5}, 10, {3}, 4, 1,
                 "Гром (боец 5 уровня) -  повреждения: 6"},
        // d = 1: RandomInt(3) of 3 is 0; no dodge (2); the beyond-category draw 0 defends
        THitCase{"beyond_category_target_defends", MakeAttack(1, 1, 1, 0), {"Искра", 0, 0}, 20,
                 {3, 2, 0}, 20, 1, "Искра (маг вне категорий) - защитился"},
        THitCase{"paralysing_blow_does_damage", MakeAttack(1, 1, 1, 0), {"Искра", 0, 0}, 20,
                 {3, 2, 6}, 11, 1, "Искра (маг вне категорий) -  повреждения: 9"},
        // d = 0: RandomInt(2) of 4 is 0, no defence; paralysed, health kept
        THitCase{"paralysing_spell", MakeAttack(2, 0, 1, 1), {"Тень", 2, 2}, 16, {4}, 16, 0,
                 "Тень (вампир 2 уровня) -  - обездвижен"},
        // d = -2: RandomInt(5) of 7 is 2, no dodge (1); 7 damage leaves -1
        THitCase{"knocked_out_below_zero", MakeAttack(5, 1, 0, 2), {"Рысь", 1, 7}, 6, {7, 1}, -1,
                 0, "Рысь (боец 7 уровня) -  повреждения: 7 - без сознания"},
        // d = 3 parries without a level draw, yet the dodge and beyond-category
        // draws are still taken
        THitCase{"parried_by_level_still_draws", MakeAttack(3, 1, 0, 0), {"Вихрь", 2, 0}, 20,
                 {1, 1}, 20, 1, "Вихрь (вампир вне категорий) - защитился"},
        // a dodge after the level test already parried changes nothing but is drawn
        THitCase{"dodge_drawn_after_parry", MakeAttack(2, 1, 0, 0), {"Ёж", 0, 1}, 18, {1, 0}, 18,
                 1, "Ёж (маг 1 уровня) - защитился"},
        THitCase{"health_two_is_unconscious", MakeAttack(7, 0, 0, 0), {"Пух", 0, 7}, 3, {0}, 2, 0,
                 "Пух (маг 7 уровня) -  повреждения: 1 - без сознания"},
        THitCase{"health_three_stays_in", MakeAttack(7, 0, 0, 0), {"Пух", 0, 7}, 4, {0}, 3, 1,
                 "Пух (маг 7 уровня) -  повреждения: 1"},
        // d = -7: the level test is RandomInt(16); 16 gives 0 and defends
        THitCase{"widest_level_test", MakeAttack(0, 0, 0, 2), {"", 1, 7}, 6, {16}, 6, 1,
                 // clang-format on
                 " (боец 7 уровня) - защитился"}),
    [](const auto& info) { return std::string(info.param.Title); });

// The number of draws depends only on d, the kind of attack and whether the
// target is beyond category, never on what the draws decide.
TEST(ResolveHit, DrawCountDependsOnlyOnLevelsAndKind) {
  for (std::int32_t attackLevel = 0; attackLevel <= 7; ++attackLevel) {
    for (std::int32_t targetLevel = 0; targetLevel <= 7; ++targetLevel) {
      for (std::int32_t melee = 0; melee <= 1; ++melee) {
        for (std::int32_t draw : {0, 1}) {
          TScriptedBattle battle;
          battle.AddFighter(SideAttackers, TFighter("Ц", 1, targetLevel));
          battle.Source().Serve({draw, draw, draw, draw});
          battle.ResolveHit(SideAttackers, 0, MakeAttack(attackLevel, melee, 0, 0));
          const std::size_t expected = (attackLevel - targetLevel < 3 ? 1u : 0u) +
                                       static_cast<std::size_t>(melee) +
                                       (targetLevel == 0 ? 1u : 0u);
          EXPECT_EQ(battle.Source().Consumed(), expected)
              << "attack " << attackLevel << " target " << targetLevel << " melee " << melee;
        }
      }
    }
  }
}

// The level test's draw size for each d: a raw draw equal to the size
// reduces to 0, one above it to 1. Below d = 0 a 0 defends; from 0 to 2 a 0
// fails to.
TEST(ResolveHit, LevelTestDrawSizes) {
  const std::array<std::int32_t, 10> size{16, 14, 12, 10, 8, 5, 4, 2, 3, 4};  // d = -7 .. 2
  for (std::int32_t d = -7; d <= 2; ++d) {
    const std::int32_t n = size[d + 7];
    const std::int32_t targetLevel = d < 0 ? 7 : 1;
    const std::int32_t attackLevel = targetLevel + d;
    for (std::int32_t raw : {n, n + 1}) {
      TScriptedBattle battle;
      TLineList log;
      battle.SetOutputs(&log, nullptr);
      battle.AddFighter(SideDefenders, TFighter("Ц", 0, targetLevel));
      battle.Source().Serve({raw});
      battle.ResolveHit(SideDefenders, 0, MakeAttack(attackLevel, 0, 0, 0));
      const bool zero = raw == n;
      const bool defends = d < 0 ? zero : !zero;
      EXPECT_EQ(battle.LineBuffer().ends_with("защитился"), defends) << "d " << d << " raw " << raw;
    }
  }
}

// The damage of an undefended hit by attack level, kind and strength.
TEST(ResolveHit, DamageTable) {
  // rows: attack level 0..7; columns: spell weak/medium/strong, blow weak/medium/strong
  const std::int32_t table[8][6] = {
      {8, 9, 10, 10, 11, 12}, {7, 8, 9, 9, 10, 11}, {6, 7, 8, 8, 9, 10}, {5, 6, 7, 7, 8, 9},
      {4, 5, 6, 6, 7, 8},     {3, 4, 5, 5, 6, 7},   {2, 3, 4, 4, 5, 6},  {1, 2, 3, 3, 4, 5}};
  for (std::int32_t level = 0; level <= 7; ++level) {
    for (std::int32_t column = 0; column < 6; ++column) {
      const std::int32_t melee = column / 3;
      TScriptedBattle battle;
      TLineList log;
      battle.SetOutputs(&log, nullptr);
      battle.AddFighter(SideDefenders, TFighter("Ц", 0, 7));
      // d = level - 7 <= 0: a level draw that fails the defence, then no dodge
      battle.Source().Serve({level == 7 ? 0 : 1, 1});
      battle.ResolveHit(SideDefenders, 0, MakeAttack(level, melee, 0, column % 3));
      const std::int32_t damage = table[level][column];
      EXPECT_EQ(battle.Fighters(SideDefenders)[0].Health, 6 - damage);
      EXPECT_TRUE(battle.LineBuffer().starts_with("Ц (маг 7 уровня) -  повреждения: " +
                                                  std::to_string(damage)))
          << battle.LineBuffer();
    }
  }
}

TEST(PlayTurn, AppendsTheAttackThenOneLinePerTargetInOrder) {
  TScriptedBattle battle;
  TLineList log;
  battle.SetOutputs(&log, nullptr);
  Fill(battle, SideAttackers, {{"Гром", 1, 5}, {"Искра", 0, 0}});
  Fill(battle, SideDefenders, {{"Альфа", 0, 3}});
  // The defender's roll: level 4, a combat spell, 2 targets wanted, Искра
  // then Гром, strong. Then Искра: d = 4, parried, beyond-category draw 3;
  // then Гром: d = -1, RandomInt(4) of 3 fails the defence.
  battle.Source().Serve({1, 0, 1, 1, 0, 2, 3, 3});
  battle.PlayTurn(SideDefenders, 0);
  EXPECT_EQ(battle.Source().Left(), 0u);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{
                           "Альфа (маг 3 уровня) кастует сильное боевое заклинание 4 уровня ",
                           "Искра (маг вне категорий) - защитился",
                           "Гром (боец 5 уровня) -  повреждения: 6",
                       }));
}

TEST(PlayTurn, WithNoTargetWritesOnlyTheAttack) {
  TScriptedBattle battle;
  TLineList log;
  battle.SetOutputs(&log, nullptr);
  Fill(battle, SideAttackers, {{"Гром", 1, 5}});
  battle.Source().Serve({0, 0, 0, 0});
  battle.PlayTurn(SideAttackers, 0);
  EXPECT_EQ(log.Lines,
            std::vector<std::string>{"Гром (боец 5 уровня) атакует слабым ударом 5 уровня "});
}

}  // namespace
}  // namespace tarvela::testing
