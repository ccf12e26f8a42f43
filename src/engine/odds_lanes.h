#pragma once

// The odds mode's battles played several at once, one a lane of the
// processor's vectors: eight 32-bit lanes with AVX2 where the processor has
// it, four with the baseline vectors (SSE2, WebAssembly's SIMD128), and
// battle by battle on TBattle as the plainest kernel. Every lane has a
// generator of its own, seeded for its battle as a single battle is, and
// takes exactly that battle's draws in that battle's order; so a lane's
// battle ends exactly as the battle of its seed does, whatever the lanes
// beside it play.
//
// Each step of a turn (the turn's start and end test, the acting fighter
// drawn until one is free, the attack roll, a target drawn until a
// candidate comes up, a hit) is done for every lane at once, each lane
// taking part or not by a mask, with no branch on what a lane drew: the
// draw-until-free loops of one battle, whose outcome the processor cannot
// predict, become a lane that stays at its step for one more round. A lane
// whose battle ends takes the stretch's next battle at once. What a draw
// decides is read from the rules of rules.h, called for each lane, the
// same functions the single battle calls; the order of the draws is the
// single battle's (battle_impl.h), which the tests hold the lanes to,
// battle by battle.

#include <array>
#include <cstdint>
#include <span>

#include "fighter.h"
#include "mersenne_twister.h"
#include "rosters.h"
#include "rules.h"

namespace tarvela {

// What a tally reads of a battle just played: the winner, the turns, and
// by side and roster position 1 for a fighter that ended it in the fight.
struct TOddsOutcome {
  std::int32_t DefendersWon = 0;
  std::int32_t Turns = 0;
  std::array<std::span<const std::uint8_t>, 2> Active;
};

namespace detail {

// The rosters as the lanes read them, by side and roster position, each
// figure from the rules or the fighter tables.
struct TLaneRoster {
  explicit TLaneRoster(const TRosters& rosters);

  TRosters Rosters;
  std::array<std::int32_t, 2> Size{};
  // The size as the modulus of a pick from the side, and its
  // LaneReciprocal;
  // 1 for an empty side, which a battle never picks from.
  std::array<std::int32_t, 2> Pick{};
  std::array<std::uint32_t, 2> PickReciprocal{};
  std::array<std::int32_t, 2> FullWeight{};
  // By side * MaxFighters + roster position.
  std::array<std::int32_t, 2 * MaxFighters> ClassIndex{};
  std::array<std::int32_t, 2 * MaxFighters> Level{};
  std::array<std::int32_t, 2 * MaxFighters> Weight{};
  std::array<std::int32_t, 2 * MaxFighters> FullHealth{};
  // The size of the draw for the wanted number of targets, and its
  // LaneReciprocal.
  std::array<std::int32_t, 2 * MaxFighters> Wanted{};
  std::array<std::uint32_t, 2 * MaxFighters> WantedReciprocal{};
  // 1 for a class that draws whether it casts or strikes, else 0.
  std::array<std::int32_t, 2 * MaxFighters> KindDrawn{};
  // 1 for a fighter beyond category, else 0.
  std::array<std::int32_t, 2 * MaxFighters> Beyond{};
  // The attack's level by the residue of its shift draw, and whether it is
  // a blow (1) by the residue of the kind draw, each from the rule for
  // every residue, as the exact solver reads them.
  std::array<std::int32_t, 2 * MaxFighters * rules::AttackShiftDraw> AttackLevel{};
  std::array<std::int32_t, 2 * MaxFighters * rules::KindDraw> Melee{};
};

// Called with each battle of the stretch, in the order of the battles; a
// false return ends the play there.
using TOddsPlayed = bool (*)(void* context, const TOddsOutcome& outcome, std::uint64_t i);

struct TLaneJob {
  const TLaneRoster* Roster = nullptr;
  std::uint32_t Seed = 0;  // battle i plays the seed (Seed + i) mod 2^32
  std::uint64_t First = 0;
  std::uint64_t End = 0;
  TOddsPlayed Played = nullptr;
  void* Context = nullptr;
};

// Plays battles First to End - 1 of a run and hands each to Played.
using TLanePlay = void (*)(const TLaneJob& job);

// The kernels this processor can run, battle by battle first, then the
// widest lanes last. Tests hold every one to the single battles.
using TLaneKernels = TKernels<TLanePlay>;
TLaneKernels LaneKernels();

// The kernel the odds mode plays with: battle by battle. The lanes play
// the same battles, but slower on the machines measured (the benchmarks
// compare them in one run): a round of the steps is done for every lane
// whichever step each is at, and every figure a lane reads by what it drew
// is a load of its own.
TLanePlay OddsKernel();

// The reciprocal of a divisor n of 1 to 2^16 for LaneRemainder:
// floor((2^32 - 1) / n) + 1, and 2^32 - 1 for n = 1.
constexpr std::uint32_t LaneReciprocal(std::int32_t n) {
  return n == 1 ? 0xffffffffu : 0xffffffffu / static_cast<std::uint32_t>(n) + 1;
}

// r % n for a draw r (0 to 2^31 - 1) and an n of 1 to 2^16, from n's
// LaneReciprocal m, with one 32 × 32-bit multiplication whose high half is
// the quotient, which vector lanes have where they have no 64-bit one.
// m is 2^32 / n + e with 0 < e <= 1 (m = 2^32 - 1 for n = 1 falls short of
// it by 1), so r × m / 2^32 is within a half of r / n: the quotient is
// exact or one too large (one too small for n = 1), and the remainder's
// one correction puts it right.
constexpr std::int32_t LaneRemainder(std::int32_t r, std::int32_t n, std::uint32_t reciprocal) {
  const auto draw = static_cast<std::uint32_t>(r);
  const auto quotient = static_cast<std::uint32_t>((std::uint64_t{draw} * reciprocal) >> 32);
  // In [-n, n): the difference wraps in 32 bits when the quotient is one
  // too large.
  const auto remainder = static_cast<std::int32_t>(draw - quotient * static_cast<std::uint32_t>(n));
  return remainder < 0 ? remainder + n : remainder >= n ? remainder - n : remainder;
}

}  // namespace detail

}  // namespace tarvela
