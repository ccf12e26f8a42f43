// The odds runner and the exact solver on the same small rosters: one
// plays battles with the real generator, the other works the chances out
// from the rules, so each checks the other.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/exact.h"
#include "engine/odds.h"

namespace tarvela {
namespace {

struct TEntrant {
  std::int32_t ClassIndex;
  std::int32_t Level;
};

struct TCase {
  std::vector<TEntrant> Attackers;
  std::vector<TEntrant> Defenders;
};

TRosters Make(const TCase& c) {
  TRosters rosters;
  for (const TEntrant& e : c.Attackers) rosters.Attackers.emplace_back("А", e.ClassIndex, e.Level);
  for (const TEntrant& e : c.Defenders) rosters.Defenders.emplace_back("З", e.ClassIndex, e.Level);
  return rosters;
}

constexpr std::int32_t Mage = 0;
constexpr std::int32_t Warrior = 1;
constexpr std::int32_t Vampire = 2;

// Every class at every level from beyond category to 7, one against one
// up to three against three, none of them over before the first turn.
// Each is played Battles times from one fixed seed, so the test is fixed;
// the tolerance of 5 standard deviations of the estimate is what the two
// would meet on any seed but about one in 1.7 million per figure.
TEST(ExactAgainstOdds, AgreeWithinFiveSigma) {
  constexpr std::uint64_t Battles = 20000;
  const std::vector<TCase> table = {
      {{{Mage, 0}}, {{Warrior, 1}}},
      {{{Vampire, 7}}, {{Mage, 6}}},
      {{{Warrior, 4}}, {{Vampire, 3}}},
      {{{Warrior, 2}}, {{Vampire, 3}, {Mage, 4}}},
      {{{Mage, 5}, {Vampire, 5}}, {{Warrior, 4}}},
      {{{Vampire, 0}, {Warrior, 3}}, {{Mage, 1}, {Vampire, 2}}},
      {{{Warrior, 6}, {Mage, 7}}, {{Vampire, 6}, {Warrior, 7}}},
      {{{Mage, 2}, {Vampire, 4}}, {{Warrior, 3}, {Mage, 5}, {Vampire, 6}}},
      {{{Mage, 5}, {Warrior, 6}, {Vampire, 7}}, {{Vampire, 5}, {Mage, 6}, {Warrior, 7}}},
      {{{Vampire, 3}, {Mage, 4}, {Warrior, 5}}, {{Warrior, 2}, {Vampire, 4}, {Mage, 6}}},
  };
  for (std::size_t c = 0; c < table.size(); ++c) {
    const TRosters rosters = Make(table[c]);
    const TExactResult exact = SolveExact(rosters);
    ASSERT_TRUE(exact.Solved) << "roster " << c;

    TOddsOptions options;
    options.Seed = 20261222 + static_cast<std::uint32_t>(c);
    options.Battles = Battles;
    options.Jobs = 2;
    const TOddsResult odds = RunOdds(rosters, options);
    ASSERT_EQ(odds.Battles, Battles);

    const auto expectRate = [&](std::uint64_t count, double p, const std::string& what) {
      const double sigma = std::sqrt(p * (1 - p) / static_cast<double>(Battles));
      EXPECT_NEAR(static_cast<double>(count) / static_cast<double>(Battles), p, 5 * sigma + 1e-12)
          << what << ", roster " << c;
    };
    expectRate(odds.AttackersWon, exact.AttackersWin, "attackers' wins");
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      for (std::size_t i = 0; i < rosters.Side(side).size(); ++i) {
        expectRate(
            odds.InFight[side][i], exact.Fighters[side][i].InFight,
            "side " + std::to_string(side) + " fighter " + std::to_string(i) + " in the fight");
      }
    }
    // The turns: the mean's own spread, from the battles' turn counts.
    double variance = 0.0;
    const double mean = odds.TurnsMean();
    for (std::size_t t = 0; t < odds.TurnsHistogram.size(); ++t) {
      const double off = static_cast<double>(t) - mean;
      variance += static_cast<double>(odds.TurnsHistogram[t]) * off * off;
    }
    variance /= static_cast<double>(Battles - 1);
    EXPECT_NEAR(mean, exact.TurnsMean, 5 * std::sqrt(variance / static_cast<double>(Battles)))
        << "turns, roster " << c;
  }
}

}  // namespace
}  // namespace tarvela
