// The exact solver against chances worked out by hand, and the figures it
// must always keep.

#include "engine/exact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace tarvela {
namespace {

struct TEntrant {
  std::int32_t ClassIndex;
  std::int32_t Level;
};

TRosters Make(const std::vector<TEntrant>& attackers, const std::vector<TEntrant>& defenders) {
  TRosters rosters;
  for (const TEntrant& e : attackers) rosters.Attackers.emplace_back("А", e.ClassIndex, e.Level);
  for (const TEntrant& e : defenders) rosters.Defenders.emplace_back("З", e.ClassIndex, e.Level);
  return rosters;
}

constexpr std::int32_t Mage = 0;
constexpr std::int32_t Warrior = 1;
constexpr std::int32_t Vampire = 2;

// Two fighters of level 7. Every blow is of level 7, so d = 0: it lands
// with chance 1/2 * 3/4 = 3/8 and deals 3, 4 or 5 of the 6 health, so a
// hit leaves 3 health (1/3) or knocks out (2/3), and a second hit always
// knocks out. Dividing out the turns that change nothing, each change
// comes from either side with 1/2. With W the attackers' chance to win
// from the healths (a, d) after the first turn:
//   W(3,3) = 1/2, W(6,3) = 1/2 + 1/6 W(3,3) = 7/12, W(3,6) = 5/12,
//   W(6,6) = 1/2 (1/3 W(6,3) + 2/3) + 1/6 W(3,6) = 1/2,
// and the first turn, the attackers' own: 5/8 W(6,6) + 3/8 (1/3 W(6,3) +
// 2/3) = 61/96. The turns, 8/3 expected in each state: T(3,3) = 8/3,
// T(6,3) = T(3,6) = 28/9, T(6,6) = 8/3 + 1/3 T(6,3) = 100/27, and with
// the first turn 1 + 5/8 T(6,6) + 1/8 T(6,3) = 100/27 too.
TEST(ExactHand, TwoWarriorsOfLevelSeven) {
  const TExactResult r = SolveExact(Make({{Warrior, 7}}, {{Warrior, 7}}), {TDraws::Ideal});
  ASSERT_TRUE(r.Solved);
  EXPECT_NEAR(r.AttackersWin, 61.0 / 96, 1e-13);
  EXPECT_NEAR(r.DefendersWin, 35.0 / 96, 1e-13);
  EXPECT_NEAR(r.TurnsMean, 100.0 / 27, 1e-12);
  // A blow never paralyses; the loser always ends unconscious.
  EXPECT_NEAR(r.Fighters[SideAttackers][0].InFight, 61.0 / 96, 1e-13);
  EXPECT_EQ(r.Fighters[SideAttackers][0].Paralysed, 0.0);
  EXPECT_NEAR(r.Fighters[SideAttackers][0].Unconscious, 35.0 / 96, 1e-13);
  EXPECT_NEAR(r.Fighters[SideDefenders][0].Unconscious, 61.0 / 96, 1e-13);
  // Healths 6, 3 and out for each, with the opening state counted twice.
  EXPECT_EQ(r.States, 9u);
  EXPECT_EQ(r.Reached, 9u);
}

// A warrior of level 7 against a mage of level 7. The blow lands with
// 3/8 as above; the mage's spell with 1/2 (no dodge), and then paralyses
// with 1/2 or wounds by 1, 2 or 3 with 1/6 each, so the warrior passes
// through healths 6 to 3. Worked through the same recursion, in fractions,
// over the eight states (warrior 6/5/4/3, mage 6/3):
// the attackers win 1122445/1815156; the warrior ends paralysed
// 587719/1815156, unconscious 104992/1815156; 1629227/453789 turns.
TEST(ExactHand, WarriorAgainstMageOfLevelSeven) {
  const TExactResult r = SolveExact(Make({{Warrior, 7}}, {{Mage, 7}}), {TDraws::Ideal});
  ASSERT_TRUE(r.Solved);
  EXPECT_NEAR(r.AttackersWin, 1122445.0 / 1815156, 1e-13);
  EXPECT_NEAR(r.Fighters[SideAttackers][0].Paralysed, 587719.0 / 1815156, 1e-13);
  EXPECT_NEAR(r.Fighters[SideAttackers][0].Unconscious, 104992.0 / 1815156, 1e-13);
  EXPECT_NEAR(r.Fighters[SideDefenders][0].Unconscious, 1122445.0 / 1815156, 1e-13);
  EXPECT_EQ(r.Fighters[SideDefenders][0].Paralysed, 0.0);
  EXPECT_NEAR(r.TurnsMean, 1629227.0 / 453789, 1e-12);
}

// The generator's own draws differ from ideal ones by the modulo bias:
// below 1e-8 in every figure, yet not nothing where a draw modulo 3 (the
// attack level, the strength, a pick among three) decides something.
TEST(ExactDraws, GeneratorBiasIsTinyButCounted) {
  const TRosters rosters = Make({{Mage, 4}, {Vampire, 5}, {Warrior, 6}}, {{Vampire, 3}});
  const TExactResult ideal = SolveExact(rosters, {TDraws::Ideal});
  const TExactResult real = SolveExact(rosters, {TDraws::Generator});
  ASSERT_TRUE(ideal.Solved && real.Solved);
  EXPECT_NE(ideal.AttackersWin, real.AttackersWin);
  EXPECT_NEAR(ideal.AttackersWin, real.AttackersWin, 1e-8);
  EXPECT_NEAR(ideal.TurnsMean, real.TurnsMean, 1e-7);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(ideal.Fighters[SideAttackers][i].InFight, real.Fighters[SideAttackers][i].InFight,
                1e-8);
  }
  // 2^31 = 3 * 715827882 + 2: residues 0 and 1 come up once more than 2.
  EXPECT_EQ(ResidueChance(3, 0, TDraws::Generator), 715827883.0 / 2147483648.0);
  EXPECT_EQ(ResidueChance(3, 2, TDraws::Generator), 715827882.0 / 2147483648.0);
  EXPECT_EQ(ResidueChance(4, 3, TDraws::Generator), 0.25);
  EXPECT_THROW(ResidueChance(3, 3, TDraws::Generator), std::invalid_argument);
}

// Every outcome's chance sums to 1: the sides' wins, and each fighter's
// three ends; a side wins exactly when it has someone left, or by weight.
TEST(ExactSums, EveryOutcomeAddsUpToOne) {
  const std::vector<TRosters> table = {
      Make({{Mage, 0}}, {{Vampire, 1}}),
      Make({{Vampire, 6}, {Mage, 7}}, {{Warrior, 5}}),
      Make({{Warrior, 2}, {Vampire, 2}}, {{Mage, 3}, {Vampire, 4}}),
      Make({{Mage, 5}, {Warrior, 6}, {Vampire, 7}}, {{Vampire, 5}, {Mage, 6}, {Warrior, 4}}),
      Make({{Vampire, 7}, {Vampire, 7}, {Vampire, 7}, {Vampire, 7}}, {{Mage, 4}}),
  };
  for (std::size_t c = 0; c < table.size(); ++c) {
    const TExactResult r = SolveExact(table[c]);
    ASSERT_TRUE(r.Solved) << "roster " << c;
    EXPECT_NEAR(r.AttackersWin + r.DefendersWin, 1.0, 1e-12) << "roster " << c;
    EXPECT_GE(r.TurnsMean, 1.0) << "roster " << c;
    EXPECT_LE(r.Reached, r.States + 1) << "roster " << c;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      ASSERT_EQ(r.Fighters[side].size(), table[c].Side(side).size());
      for (const TFighterEnd& end : r.Fighters[side]) {
        EXPECT_NEAR(end.InFight + end.Paralysed + end.Unconscious, 1.0, 1e-12) << "roster " << c;
        EXPECT_GE(end.InFight, 0.0);
        EXPECT_GE(end.Paralysed, 0.0);
        EXPECT_GE(end.Unconscious, 0.0);
      }
    }
  }
  // Nobody casts among warriors, so nobody is paralysed.
  const TExactResult warriors =
      SolveExact(Make({{Warrior, 4}, {Warrior, 5}}, {{Warrior, 3}, {Warrior, 6}}));
  ASSERT_TRUE(warriors.Solved);
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    for (const TFighterEnd& end : warriors.Fighters[side]) EXPECT_EQ(end.Paralysed, 0.0);
  }
}

// A battle over before its first turn is certain: no turn, every fighter
// in the fight, whatever the rosters' size.
TEST(ExactCertain, BattlesOverBeforeTheyStart) {
  struct TCase {
    TRosters Rosters;
    bool DefendersWin;
  };
  const std::vector<TEntrant> crowd(MaxFighters, TEntrant{Mage, 0});
  const std::vector<TCase> cases = {
      {Make({{Mage, 0}}, {{Warrior, 3}}), false},                     // 60 against 8
      {Make({{Vampire, 7}}, {{Mage, 4}}), true},                      // 1 against 5
      {Make({{Mage, 0}}, {{Mage, 3}, {Mage, 5}, {Mage, 7}}), false},  // 60 against 12
      {Make({}, {{Warrior, 6}}), true},
      {Make({{Warrior, 6}}, {}), false},
      {Make({}, {}), true},
      {Make({{Vampire, 6}}, crowd), true},  // 2 against 12000
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const TExactResult r = SolveExact(cases[c].Rosters);
    ASSERT_TRUE(r.Solved) << "case " << c;
    EXPECT_EQ(r.DefendersWin, cases[c].DefendersWin ? 1.0 : 0.0) << "case " << c;
    EXPECT_EQ(r.AttackersWin, cases[c].DefendersWin ? 0.0 : 1.0) << "case " << c;
    EXPECT_EQ(r.TurnsMean, 0.0) << "case " << c;
    EXPECT_EQ(r.States, 1u) << "case " << c;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      ASSERT_EQ(r.Fighters[side].size(), cases[c].Rosters.Side(side).size());
      for (const TFighterEnd& end : r.Fighters[side]) EXPECT_EQ(end.InFight, 1.0);
    }
  }
}

// Past the budget, or with a side larger than the solver takes, the
// solver refuses and says how many states there were.
TEST(ExactBudget, RefusesWhatItCannotHold) {
  const TExactResult four = SolveExact(Make({{Mage, 0}, {Warrior, 0}, {Vampire, 0}, {Mage, 0}},
                                            {{Warrior, 0}, {Vampire, 0}, {Mage, 0}, {Warrior, 0}}));
  EXPECT_FALSE(four.Solved);
  EXPECT_GT(four.States, ExactStateBudget);
  EXPECT_EQ(four.AttackersWin + four.DefendersWin, 0.0);

  // Seven fighters of level 7 against two of level 5 (7 against 6): few
  // states, but a side past MaxExactSide.
  const TExactResult seven =
      SolveExact(Make(std::vector<TEntrant>(7, {Warrior, 7}), {{Mage, 5}, {Mage, 5}}));
  EXPECT_FALSE(seven.Solved);
  EXPECT_LT(seven.States, ExactStateBudget);

  // A budget of its own: the smallest battle has 9 states.
  const TRosters small = Make({{Warrior, 7}}, {{Warrior, 7}});
  EXPECT_FALSE(SolveExact(small, {TDraws::Generator, 8}).Solved);
  EXPECT_TRUE(SolveExact(small, {TDraws::Generator, 9}).Solved);

  TRosters tooMany = Make({}, {});
  tooMany.Attackers.assign(MaxFighters + 1, TFighter("А", Warrior, 7));
  EXPECT_THROW(SolveExact(tooMany), std::invalid_argument);
}

// A solve of several seconds (two against six, 9.9 million states; far
// longer under the sanitizers) tells its progress as it sweeps, and its
// cancel flag stops it at once: well inside the generous bound below, and
// with no figures. The flag goes up from the progress itself, on the
// solving thread, so that the test needs no thread of its own (the
// browser's build has none). A flag already up stops it before the sweep.
TEST(ExactStop, ACancelledSolveReturnsAtOnceWithoutFigures) {
  const TRosters rosters =
      Make({{Mage, 6}, {Warrior, 0}},
           {{Warrior, 2}, {Mage, 2}, {Mage, 6}, {Vampire, 1}, {Vampire, 3}, {Warrior, 1}});
  std::atomic<bool> cancel{false};
  std::vector<std::size_t> told;
  bool withinStates = true;
  std::chrono::steady_clock::time_point stopped;
  TExactOptions options;
  options.Cancel = &cancel;
  options.Progress = [&](std::size_t swept, std::size_t states) {
    told.push_back(swept);
    withinStates = withinStates && swept <= states;
    if (told.size() == 3) {
      cancel = true;
      stopped = std::chrono::steady_clock::now();
    }
  };
  const TExactResult result = SolveExact(rosters, options);
  ASSERT_EQ(told.size(), 3u) << "progress told after the stop, or not three times";
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) && told[0] > 0 && told[2] > told[0]);
  EXPECT_TRUE(withinStates);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.Solved);
  EXPECT_GT(result.States, 9'000'000u);
  EXPECT_EQ(result.AttackersWin + result.DefendersWin, 0.0);

  const TExactResult early = SolveExact(rosters, options);
  EXPECT_TRUE(early.Cancelled);
  EXPECT_FALSE(early.Solved);

  // A flag that stays down changes nothing.
  cancel = false;
  const TRosters small = Make({{Warrior, 7}}, {{Mage, 7}});
  const TExactResult plain = SolveExact(small);
  const TExactResult watched = SolveExact(small, options);
  EXPECT_TRUE(watched.Solved);
  EXPECT_FALSE(watched.Cancelled);
  EXPECT_EQ(watched.AttackersWin, plain.AttackersWin);
}

}  // namespace
}  // namespace tarvela
