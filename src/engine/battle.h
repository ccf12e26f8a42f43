#pragma once

// The battle: both rosters, the source of chance, the verdict and the line
// being built, held in one object that the rules work on. The window holds
// one for the program's whole run; the command line holds one per battle;
// the odds mode holds one per thread.
//
// Narration goes out through line sinks that the caller attaches: the
// battle log (the window's Memo3) and the results page (Memo4). With no log
// sink attached the rules build no text at all and play exactly the same
// battle, draw for draw; that is the path that plays battles by the
// thousand.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draws.h"
#include "fighter.h"
#include "modulus.h"
#include "random.h"
#include "rosters.h"
#include "text.h"

namespace tarvela {

// The outcome of one attack roll, handed unchanged to every hit it makes.
struct TAttack {
  std::int32_t Level = 0;       // 0 (beyond category, strongest) to 7
  bool Melee = false;           // a blow, else a spell
  std::int32_t Paralysing = 0;  // 0 a combat spell, 1 a paralysing one (spells only)
  std::int32_t TargetCount = 0;
  // Opposing roster positions, all different, in the order drawn. Only the
  // first TargetCount slots are written; the rest are left as they are and
  // never read, which spares clearing 200 slots on every turn.
  std::array<std::int32_t, MaxFighters> Targets;
  std::int32_t Strength = 0;  // 0 weak, 1 medium, 2 strong
};

// A text box that the battle writes lines to.
class TLineSink {
 public:
  virtual void Clear() = 0;
  virtual void Append(std::string_view line) = 0;

 protected:
  ~TLineSink() = default;
};

// A sink that keeps the lines in memory.
class TLineList final : public TLineSink {
 public:
  void Clear() override { Lines.clear(); }
  void Append(std::string_view line) override { Lines.emplace_back(line); }

  std::vector<std::string> Lines;
};

// TSource supplies the raw draws: `std::int32_t Raw()`, uniform on 0 to
// 2^31 - 1. The program plays with TRandom; tests script the draws.
template <class TSource>
class TBattleT {
 public:
  explicit TBattleT(TSource source = TSource());

  // --- Chance ---------------------------------------------------------
  TSource& Source() { return source_; }
  std::int32_t RandomRaw() { return source_.Raw(); }
  // 0 without drawing when n is 0, otherwise one draw reduced modulo n.
  std::int32_t RandomInt(std::int32_t n) { return n == 0 ? 0 : RandomRaw() % n; }
  // RandomInt of the modulus's n, for an n of at least 1.
  std::int32_t RandomInt(const TModulus& n) {
    return static_cast<std::int32_t>(n.Of(static_cast<std::uint32_t>(RandomRaw())));
  }

  // --- Rosters --------------------------------------------------------
  std::int32_t FighterCount(std::int32_t side) const;
  std::span<const TFighter> Fighters(std::int32_t side) const;
  // Appends a fighter at the end of the side's roster. Throws
  // std::length_error, storing nothing, when the side already holds
  // MaxFighters.
  void AddFighter(std::int32_t side, TFighter fighter);
  // Removes every fighter of the side; the other side is untouched.
  void ClearSide(std::int32_t side);
  // Replaces both sides with the two rosters, in roster order. Throws
  // std::length_error, changing nothing, when either holds more than
  // MaxFighters.
  void PlaceRosters(const TRosters& rosters);
  // Both sides as they stand.
  TRosters Rosters() const;
  // Sets one fighter's Health and Active, as a battle would leave them.
  // For analysing a position; Health may not exceed the full health and
  // Active is 0 or 1 (std::invalid_argument otherwise).
  void SetFighterState(std::int32_t side, std::int32_t index, std::int32_t health,
                       std::int32_t active);

  // --- Outputs --------------------------------------------------------
  // Either may be null. Without a log no battle text is built at all.
  void SetOutputs(TLineSink* log, TLineSink* results);

  // --- The rules ------------------------------------------------------
  // Plays one whole battle from full health and writes the results page.
  void RunBattle();
  // 1 when the battle is over, else 0; records the current winner.
  std::int32_t BattleOver();
  // One turn of the Active fighter at `index` of `side`.
  void PlayTurn(std::int32_t side, std::int32_t index);
  // Rolls the attack of the fighter at `index` of `side` against the other
  // side; with a log attached, leaves its sentence in LineBuffer().
  TAttack RollAttack(std::int32_t side, std::int32_t index);
  // Resolves the attack on the target at `index` of the defending `side`;
  // with a log attached, leaves the target's line in LineBuffer().
  void ResolveHit(std::int32_t side, std::int32_t index, const TAttack& attack);
  // Writes the results page.
  void ShowResults();

  // 1 when the defenders are the winners, as the last BattleOver found.
  std::int32_t DefendersWon() const { return defendersWon_; }
  // Turns played by the last RunBattle.
  std::int32_t Turns() const { return turns_; }
  // The line most recently built.
  std::string_view LineBuffer() const { return lineBuffer_.View(); }

 private:
  void CheckSide(std::int32_t side) const;
  void CheckFighter(std::int32_t side, std::int32_t index) const;
  void Recount(std::int32_t side);
  void AppendNameAndClass(const TFighter& fighter) noexcept;
  // The rules on a cursor over the source that the public calls hold for
  // their length; the arguments are known to be in range. Building the
  // line cannot fail, so a roll and a hit throw only what a draw may throw:
  // nothing, over the program's generator.
  template <class TCursor>
  void Turn(TCursor& draws, std::int32_t side, std::int32_t index);
  // Leaves the targets' Chosen flags set, for the caller to clear.
  template <class TCursor>
  TAttack Roll(TCursor& draws, std::int32_t side,
               std::int32_t index) noexcept(noexcept(draws.Next()));
  template <class TCursor>
  void Hit(TCursor& draws, std::int32_t side, std::int32_t index,
           const TAttack& attack) noexcept(noexcept(draws.Next()));

  TSource source_;
  std::array<std::vector<TFighter>, 2> fighters_;
  // Kept in step with the fighters' Active flags, so that the end-of-battle
  // test and the target scan cost the same whatever the roster's size.
  std::array<std::int32_t, 2> activeCount_{};
  std::array<std::int32_t, 2> activeWeight_{};
  // Each side's FighterCount as a modulus, for the draws that pick from it.
  std::array<TModulus, 2> rosterModulus_{};
  // By side and roster position: OutOfFight when the fighter's Active is 0,
  // and Chosen while an attack roll has picked it; Chosen is clear between
  // rolls. A draw that picks a fighter tests one word (not a byte, which
  // the compiler would have to assume may alias the draw cursor).
  static constexpr std::uint32_t OutOfFight = 1;
  static constexpr std::uint32_t Chosen = 2;
  std::array<std::array<std::uint32_t, MaxFighters>, 2> blocked_{};
  std::int32_t defendersWon_ = 0;
  std::int32_t turns_ = 0;
  TLineSink* log_ = nullptr;
  TLineSink* results_ = nullptr;
  // Enough for the longest line: a name of MaxNameLength characters of up
  // to 4 bytes each, and the rest of a line, which is under 160 bytes.
  static constexpr std::size_t LineCapacity = 1024;
  static_assert(4 * MaxNameLength + 160 <= LineCapacity);
  TLineBuilder<LineCapacity> lineBuffer_;
};

using TBattle = TBattleT<TRandom>;
extern template class TBattleT<TRandom>;

}  // namespace tarvela
