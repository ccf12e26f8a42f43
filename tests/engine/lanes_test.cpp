// The odds kernels (battle by battle, and battles side by side in vector
// lanes): each battle a kernel plays ends exactly as the single battle of
// its seed, battle by battle, on rosters of every shape; the outcomes come
// in the order of the battles, and the play stops where it is told to.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/battle.h"
#include "engine/odds.h"
#include "shared/odds_rosters.h"

namespace tarvela::testing {
namespace {

struct TPlayedBattle {
  std::uint64_t Index = 0;
  std::int32_t DefendersWon = 0;
  std::int32_t Turns = 0;
  std::array<std::vector<std::uint8_t>, 2> Active;
  friend bool operator==(const TPlayedBattle&, const TPlayedBattle&) = default;
};

TPlayedBattle Single(const TRosters& r, std::uint32_t seed, std::uint64_t i) {
  TBattle battle;
  battle.PlaceRosters(r);
  battle.Source().Seed(OddsSeed(seed, i));
  battle.RunBattle();
  TPlayedBattle played{i, battle.DefendersWon(), battle.Turns(), {}};
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    for (const TFighter& fighter : battle.Fighters(side)) {
      played.Active[side].push_back(static_cast<std::uint8_t>(fighter.Active));
    }
  }
  return played;
}

// The battles the kernel plays, up to `stopAfter` of them.
std::vector<TPlayedBattle> PlayWith(
    detail::TLanePlay kernel, const TRosters& r, std::uint32_t seed, std::uint64_t first,
    std::uint64_t end, std::uint64_t stopAfter = std::numeric_limits<std::uint64_t>::max()) {
  TOddsPlayer player(r, seed, kernel);
  std::vector<TPlayedBattle> played;
  player.Play(first, end, [&](const TOddsOutcome& outcome, std::uint64_t i) {
    TPlayedBattle battle{i, outcome.DefendersWon, outcome.Turns, {}};
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      battle.Active[side].assign(outcome.Active[side].begin(), outcome.Active[side].end());
    }
    played.push_back(std::move(battle));
    return played.size() < stopAfter;
  });
  return played;
}

using namespace test_rosters;

TEST(OddsKernels, EachBattleIsTheSingleBattleOfItsSeed) {
  const detail::TLaneKernels kernels = detail::LaneKernels();
  for (const TRosterCase& c : OddsRosterCases()) {
    std::vector<TPlayedBattle> expected;
    for (std::uint64_t i = 0; i < c.Battles; ++i) expected.push_back(Single(c.Rosters, c.Seed, i));
    for (int k = 0; k < kernels.Count; ++k) {
      SCOPED_TRACE(::testing::Message() << c.Name << ", " << kernels.Kernels[k].Name);
      EXPECT_EQ(PlayWith(kernels.Kernels[k].Run, c.Rosters, c.Seed, 0, c.Battles), expected);
    }
  }
}

// A stretch from the middle of a run, stopped after some of its battles:
// those are the battles first, first + 1, ... in order, and no more. None
// for an empty stretch.
TEST(OddsKernels, StretchesStopWhereTold) {
  const TRosters r = TenOnTen();
  const detail::TLaneKernels kernels = detail::LaneKernels();
  for (int k = 0; k < kernels.Count; ++k) {
    SCOPED_TRACE(kernels.Kernels[k].Name);
    for (std::uint64_t stopAfter : {1u, 5u, 37u}) {
      const std::vector<TPlayedBattle> played =
          PlayWith(kernels.Kernels[k].Run, r, 5, 1000, 1200, stopAfter);
      ASSERT_EQ(played.size(), stopAfter);
      for (std::uint64_t j = 0; j < stopAfter; ++j) EXPECT_EQ(played[j], Single(r, 5, 1000 + j));
    }
    EXPECT_TRUE(PlayWith(kernels.Kernels[k].Run, r, 5, 40, 40).empty());
  }
}

// The remainder the lanes take of a draw, against the division, for every
// divisor a pick or a draw of the rules uses, at the draws where a
// quotient is nearest to going wrong: multiples of the divisor and their
// neighbours, the largest draws, and draws at random.
TEST(OddsKernels, LaneRemainderIsTheRemainder) {
  std::mt19937 make(2024);
  for (std::int32_t n = 1; n <= MaxFighters; ++n) {
    const std::uint32_t reciprocal = detail::LaneReciprocal(n);
    std::vector<std::int32_t> draws = {0, 1, n - 1, n, n + 1, 2147483647, 2147483646};
    const std::int32_t top = 2147483647 / n * n;
    for (std::int32_t back : {0, 1, 2, n}) {
      draws.push_back(top - back);
      draws.push_back(top - back * n);
    }
    for (int i = 0; i < 200; ++i) draws.push_back(static_cast<std::int32_t>(make() >> 1));
    for (int i = 0; i < 50; ++i) {
      const std::int32_t multiple = static_cast<std::int32_t>(make() >> 1) / n * n;
      draws.push_back(multiple);
      draws.push_back(multiple - 1);
    }
    for (std::int32_t r : draws) {
      if (r < 0) continue;
      ASSERT_EQ(detail::LaneRemainder(r, n, reciprocal), r % n) << r << " % " << n;
    }
  }
}

}  // namespace
}  // namespace tarvela::testing
