#pragma once

// Exact odds: the battle of a few fighters solved as a Markov chain instead
// of sampled.
//
// A state holds, for every fighter, the health while in the fight or the
// fact that the fighter is out of it, plus whether the next turn is the
// first. How a fighter went out (paralysed or unconscious) never changes
// what happens afterwards, so the state does not keep it; the solver books
// it on the turn that takes the fighter out, which gives the same figures
// with fewer states. From every state the turn's outcomes follow from the
// rules: the acting side, the acting fighter, the attack, the set of
// targets and each target's defence, wound or paralysis. A turn that
// changes nothing returns to its state; that self-loop is divided out.
// Every other turn lowers someone's health or takes someone out, so one
// sweep from full health downwards gives the chance of reaching each
// state, with no iteration to a tolerance. The figures are as exact as
// double arithmetic: two orders of summing differ by about 1e-11 at most.
//
// The draws. A raw draw is uniform on 0 to 2^31 - 1, so a draw reduced
// modulo n that does not divide 2^31 is very slightly biased: residue j
// comes up floor((2^31 - 1 - j) / n) + 1 times in 2^31. The solver uses
// these true chances by default. The repeated draws that choose the acting
// fighter and each target take the first draw that lands on a candidate,
// so a candidate's chance is its residue's chance over the sum of all
// candidates' (uniform only with ideal draws; with the real bias off by
// less than 1e-9), and the chance of a set of targets sums every order in
// which the set can be drawn. The only idealisation left is the generator
// itself: its raw draws are taken as independent and uniform.
// TDraws::Ideal takes every reduced draw as uniform instead, which is what
// fractions worked by hand assume.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "rosters.h"

namespace tarvela {

// The most states the solver takes on. A state space is every combination
// of the healths each fighter can reach (its full health, those the
// opponents' possible damages lead to, and out of the fight); the largest
// of any roster up to three against three, three fighters beyond category
// on each side, has 14^6 = 7 529 536, which this budget holds with room.
// One state costs 8 bytes of memory.
inline constexpr std::size_t ExactStateBudget = 10'000'000;

// The most fighters a side may field for the solver when the battle does
// not end before its first turn: the chance of every set of targets is
// worked out over the subsets of a side.
inline constexpr std::int32_t MaxExactSide = 6;

enum class TDraws {
  Generator,  // the generator's own chances, the modulo bias included
  Ideal,      // every reduced draw uniform
};

struct TExactOptions {
  TDraws Draws = TDraws::Generator;
  std::size_t MaxStates = ExactStateBudget;
  // Looked at every few thousand states: once it holds true, the solve
  // stops within milliseconds and returns with Cancelled set.
  const std::atomic<bool>* Cancel = nullptr;
  // Called now and then on the solving thread with the states swept so
  // far and the states in all.
  std::function<void(std::size_t swept, std::size_t states)> Progress = nullptr;
};

// How one fighter ends the battle; the three chances sum to 1.
struct TFighterEnd {
  double InFight = 0.0;
  double Paralysed = 0.0;    // out of the fight by a paralysing spell
  double Unconscious = 0.0;  // out of the fight with Health 2 or less
};

struct TExactResult {
  // False when the roster is beyond the solver: more states than the
  // budget, or a side larger than MaxExactSide. Only Draws and States are
  // then set.
  bool Solved = false;
  // True when the cancel flag stopped the solve; Solved is then false and
  // only Draws and States are set.
  bool Cancelled = false;
  TDraws Draws = TDraws::Generator;
  // The size of the state space (saturated at SIZE_MAX), 1 for a battle
  // over before its first turn.
  std::size_t States = 0;
  // The states the battle reaches with a chance above zero, the starting
  // state before and after the first turn counted apart.
  std::size_t Reached = 0;
  double AttackersWin = 0.0;
  double DefendersWin = 0.0;
  double TurnsMean = 0.0;
  // By side, then roster position.
  std::array<std::vector<TFighterEnd>, 2> Fighters;
};

// Solves the battle of the two rosters from full health. Throws
// std::invalid_argument when a roster holds more than MaxFighters.
TExactResult SolveExact(const TRosters& rosters, const TExactOptions& options = {});

// The chance that a raw draw reduced modulo n gives `residue` (0 <= residue < n).
double ResidueChance(std::uint32_t n, std::uint32_t residue, TDraws draws);

}  // namespace tarvela
