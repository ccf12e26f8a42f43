#pragma once

// The battle's rules as functions of plain values, each written once. The
// battle plays them on the draws it takes; the exact solver runs them on
// every residue a draw can give, weighted by that residue's chance. A draw
// is passed as it is taken: a function that reduces it does so itself, so
// that the residue j of a draw modulo n, passed as j, reduces to itself.
//
// Which draws a turn takes, and in what order, is the battle's own
// business (battle_impl.h); what a draw decides is written here.

#include <array>
#include <cstddef>
#include <cstdint>

#include "fighter.h"

namespace tarvela::rules {

// The weakest level; an attack never gets weaker than this.
inline constexpr std::int32_t WeakestLevel = LevelCount - 1;

// The moduli of the draws that are taken reduced by a constant.
inline constexpr std::uint32_t SideDraw = 2;            // the acting side after the first turn
inline constexpr std::uint32_t AttackShiftDraw = 3;     // levels added to the fighter's own
inline constexpr std::uint32_t KindDraw = 2;            // a vampire's: 0 a spell, 1 a blow
inline constexpr std::uint32_t ParalysingDraw = 2;      // 0 a combat spell, 1 a paralysing one
inline constexpr std::uint32_t StrengthDraw = 3;        // 0 weak, 1 medium, 2 strong
inline constexpr std::uint32_t BlowDodgeDraw = 4;       // a blow's target dodges on a 0
inline constexpr std::uint32_t BeyondCategoryDraw = 5;  // a target beyond category defends on a 0

// The most targets an attack ever wants: 1 + RandomInt(10 - Level) at Level 0.
inline constexpr std::int32_t MaxWantedTargets = 10;

// Health at which a wounded fighter is out of the fight, and below.
inline constexpr std::int32_t KnockOutHealth = 2;

// The side that acts on a turn after the first, from its draw; the
// attackers act first.
constexpr std::int32_t ActingSide(std::uint32_t draw) {
  return static_cast<std::int32_t>(draw % SideDraw);
}

// How a class's attack comes to be a spell or a blow, from its deed: a
// blow always, or a blow when the kind draw says so (else a spell).
struct TKindRule {
  bool Blow = false;   // always a blow
  bool Drawn = false;  // the kind draw decides
};
constexpr TKindRule KindRule(TDeed deed) {
  switch (deed) {
    case TDeed::Spell:
      return {false, false};
    case TDeed::Blow:
      return {true, false};
    case TDeed::SpellOrBlow:
      return {false, true};
  }
  return {};
}

// What the rules read of each class, packed by ClassIndex into one
// constant, 4 bits a class: a rule reads its class's part with a shift of
// the constant, with neither a branch on the class (which a mixed roster
// mispredicts) nor a load from the table in the way of the draws that
// follow.
template <class TPart>
constexpr std::uint64_t ByClass(TPart part) {
  static_assert(ClassCount <= 16);
  std::uint64_t packed = 0;
  for (std::int32_t i = 0; i < ClassCount; ++i) {
    const auto value = static_cast<std::uint64_t>(part(ClassTable[static_cast<std::size_t>(i)]));
    packed |= value << (4 * i);
  }
  return packed;
}
constexpr std::uint32_t PartOf(std::uint64_t packed, TClass c) {
  return static_cast<std::uint32_t>(packed >> (4 * ClassIndexOf(c))) & 15u;
}
inline constexpr std::uint64_t BlowClasses =
    ByClass([](const TClassRow& row) { return KindRule(row.Deed).Blow; });
inline constexpr std::uint64_t KindDrawnClasses =
    ByClass([](const TClassRow& row) { return KindRule(row.Deed).Drawn; });
inline constexpr std::uint64_t LevelShifts =
    ByClass([](const TClassRow& row) { return row.LevelShift; });
static_assert([] {
  for (const TClassRow& row : ClassTable) {
    if (row.LevelShift < 0 || row.LevelShift > WeakestLevel) return false;
  }
  return true;
}());

// Whether the class draws, on each attack, whether it casts or strikes
// (only a vampire does).
constexpr bool TakesKindDraw(TClass c) { return PartOf(KindDrawnClasses, c) != 0; }

// Whether the attack is a blow (else a spell): a mage casts, a fighter
// strikes, a vampire does what its kind draw says (`kindDraw` is read for
// a class that takes it only).
constexpr bool AttackMelee(TClass c, std::uint32_t kindDraw) {
  return (PartOf(BlowClasses, c) | (PartOf(KindDrawnClasses, c) & (kindDraw % KindDraw))) != 0;
}

// The attack's level: the fighter's own plus the shift draw, then the
// class's level shift (a vampire's one weaker still), each step never
// weaker than the weakest level. So a vampire's attack is never beyond
// category.
constexpr std::int32_t AttackLevel(TClass c, std::int32_t level, std::uint32_t shiftDraw) {
  std::int32_t attack = level + static_cast<std::int32_t>(shiftDraw % AttackShiftDraw);
  attack = attack > WeakestLevel ? WeakestLevel : attack;
  attack += static_cast<std::int32_t>(PartOf(LevelShifts, c));
  return attack > WeakestLevel ? WeakestLevel : attack;
}

constexpr std::int32_t Paralysing(std::uint32_t draw) {
  return static_cast<std::int32_t>(draw % ParalysingDraw);
}

constexpr std::int32_t Strength(std::uint32_t draw) {
  return static_cast<std::int32_t>(draw % StrengthDraw);
}

// The wanted number of targets is 1 + RandomInt of this, by the fighter's
// own Level (the attack's level plays no part); 3 to 10, never 0.
constexpr std::int32_t WantedTargetsDrawSize(std::int32_t level) {
  return MaxWantedTargets - level;
}
// The wanted number from that draw's residue.
constexpr std::int32_t WantedTargets(std::uint32_t residue) {
  return 1 + static_cast<std::int32_t>(residue);
}

constexpr std::int32_t FloorToInt(double x) {
  const auto truncated = static_cast<std::int32_t>(x);
  return truncated > x ? truncated - 1 : truncated;
}

// The level test of a hit, by d = attack level - target level (-7 to 7):
// whether it draws, the size of its draw, and which residue makes the
// target defend itself. An attack three or more levels weaker than its
// target is always defended, without a draw; its size of 1 makes its
// residue always 0, so that LevelTestDefends covers every d alike.
struct TLevelTest {
  bool Draws = false;               // whether a draw is made
  std::uint32_t Size = 1;           // of the draw
  std::uint32_t DefendsOnZero = 0;  // 1: a 0 defends; 0: anything but 0 does
};

constexpr TLevelTest LevelTest(std::int32_t d) {
  if (d >= 3) return {false, 1, 1};
  // As strong as the target or weaker by up to 2 levels.
  if (d >= 0) return {true, static_cast<std::uint32_t>(d + 2), 0};
  // Stronger: 2 - floor(d * m), with m 1.5 for d of -1 or -2 and 2.0
  // below that, the product in floating point.
  const double m = d >= -2 ? 1.5 : 2.0;
  return {true, static_cast<std::uint32_t>(2 - FloorToInt(d * m)), 1};
}

// 1 when the level test's residue (its draw reduced modulo the test's
// Size) makes the target defend itself, else 0.
constexpr std::uint32_t LevelTestDefends(std::uint32_t defendsOnZero, std::uint32_t residue) {
  return (residue == 0 ? 1u : 0u) ^ defendsOnZero ^ 1u;
}

// The blow's dodge, drawn for every blow.
constexpr std::uint32_t BlowDodges(std::uint32_t draw) {
  return draw % BlowDodgeDraw == 0 ? 1u : 0u;
}

// The defence of a target beyond category, drawn for every hit on one.
constexpr bool IsBeyondCategory(std::int32_t level) { return level == 0; }
constexpr std::uint32_t BeyondCategoryDefends(std::uint32_t draw) {
  return draw % BeyondCategoryDraw == 0 ? 1u : 0u;
}

// A spell that paralyses takes its target out unharmed; a blow never
// paralyses, whatever its Paralysing draw said.
// 1 when it does, else 0 (`paralysing` is 0 or 1).
constexpr std::uint32_t Paralyses(bool melee, std::int32_t paralysing) {
  return (static_cast<std::uint32_t>(melee) ^ 1u) & static_cast<std::uint32_t>(paralysing);
}

// The damage of a hit that is neither defended nor paralysing: 1 (a weak
// combat spell of level 7) to 12 (a strong blow beyond category).
constexpr std::int32_t Damage(std::int32_t strength, bool melee, std::int32_t level) {
  return strength + 2 * static_cast<std::int32_t>(melee) + 8 - level;
}

// A wounded fighter at this health is out of the fight, unconscious.
constexpr bool KnockedOut(std::int32_t health) { return health <= KnockOutHealth; }

// The end-of-battle test, from whether each side has anyone in the fight
// and the weights of those who are. The battle is over when a side has
// nobody left or the heavier side weighs at least five times the lighter:
// the heavier's weight divided by the lighter's, rounded down, is 5 or
// more. Every weight is at least 1, so the lighter's is never 0 there.
// Both tests are written without a branch, so that battles played side by
// side in vector lanes take them for every lane at once.
constexpr bool BattleOver(bool attackersIn, std::int32_t attackersWeight, bool defendersIn,
                          std::int32_t defendersWeight) {
  const std::int32_t max = attackersWeight > defendersWeight ? attackersWeight : defendersWeight;
  const std::int32_t min = attackersWeight > defendersWeight ? defendersWeight : attackersWeight;
  return (!attackersIn) | (!defendersIn) | (max >= 5 * min);
}

// The winner, asked on every test: the side that would win if the battle
// ended now, the defenders when nobody is in the fight or the weights are
// equal.
constexpr bool DefendersWin(bool attackersIn, std::int32_t attackersWeight, bool defendersIn,
                            std::int32_t defendersWeight) {
  return (!attackersIn) | (defendersIn & (attackersWeight <= defendersWeight));
}

}  // namespace tarvela::rules
