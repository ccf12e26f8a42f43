// The defence chances that come out of the real generator.

#include <gtest/gtest.h>

#include <cmath>

#include "sources.h"

namespace tarvela::testing {
namespace {

// Exact chance that a target defends itself against an attack d levels
// weaker than itself (negative d: stronger).
double DefenceChance(std::int32_t d, bool blow, bool beyondCategory) {
  double level = 0;
  if (d >= 3) {
    level = 1;
  } else if (d >= 0) {
    level = (d + 1.0) / (d + 2.0);
  } else {
    const double size[] = {0, 4, 5, 8, 10, 12, 14, 16};
    level = 1.0 / size[-d];
  }
  return 1 - (1 - level) * (blow ? 0.75 : 1) * (beyondCategory ? 0.8 : 1);
}

// Every (d, kind, beyond-category) combination that can occur, played
// Trials times from one fixed seed. The seed makes the outcome fixed; the
// tolerance of 5 standard deviations (at most 5 * sqrt(0.25 / 20000) =
// 0.0177) is what a fair generator would meet on any seed but about one in
// 3.5 million, so the test says something about the generator and not only
// about this seed.
TEST(DefenceChance, MatchesTheRules) {
  constexpr int Trials = 20000;
  TBattle battle(TRandom(20261222));
  battle.AddFighter(SideDefenders, TFighter("Цель", 0, 0));
  for (std::int32_t targetLevel = 0; targetLevel <= 7; ++targetLevel) {
    battle.ClearSide(SideDefenders);
    battle.AddFighter(SideDefenders, TFighter("Цель", 0, targetLevel));
    for (std::int32_t attackLevel = 0; attackLevel <= 7; ++attackLevel) {
      for (std::int32_t melee = 0; melee <= 1; ++melee) {
        TAttack attack;
        attack.Level = attackLevel;
        attack.Melee = melee;
        attack.Paralysing = 0;
        attack.Strength = 0;
        int defended = 0;
        for (int t = 0; t < Trials; ++t) {
          const std::int32_t full = FullHealth(targetLevel);
          battle.SetFighterState(SideDefenders, 0, full, 1);
          battle.ResolveHit(SideDefenders, 0, attack);
          if (battle.Fighters(SideDefenders)[0].Health == full) ++defended;
        }
        const std::int32_t d = attackLevel - targetLevel;
        const double expected = DefenceChance(d, melee == 1, targetLevel == 0);
        const double sigma = std::sqrt(expected * (1 - expected) / Trials);
        EXPECT_NEAR(static_cast<double>(defended) / Trials, expected, 5 * sigma + 1e-12)
            << "d " << d << " blow " << melee << " target level " << targetLevel;
      }
    }
  }
}

}  // namespace
}  // namespace tarvela::testing
