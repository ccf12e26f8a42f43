#pragma once

// The battle rules. Included where TBattleT is instantiated: battle.cpp for
// the program's own random source, and tests that script the draws.

#include <stdexcept>
#include <string>
#include <utility>

#include "battle.h"
#include "force_inline.h"
#include "rules.h"
#include "text.h"

namespace tarvela {

namespace detail {

// The level test by d + 7 (d = -7 to 7), its draw size as a modulus.
struct TLevelTest {
  bool Draws = false;
  TModulus Size;
  std::uint32_t DefendsOnZero = 0;
};

inline constexpr std::array<TLevelTest, 15> LevelTests = [] {
  std::array<TLevelTest, 15> table{};
  for (std::int32_t d = -7; d <= 7; ++d) {
    const rules::TLevelTest test = rules::LevelTest(d);
    table[d + 7] = {test.Draws, TModulus(test.Size), test.DefendsOnZero};
  }
  return table;
}();

// The draw size for the wanted number of targets, by Level, 0 to 7.
inline constexpr std::array<TModulus, LevelCount> TargetCountDraw = [] {
  std::array<TModulus, LevelCount> table{};
  for (std::int32_t level = 0; level < LevelCount; ++level) {
    table[level] = TModulus(static_cast<std::uint32_t>(rules::WantedTargetsDrawSize(level)));
  }
  return table;
}();

inline constexpr std::array<std::string_view, 3> SpellStrength{"слабое ", "среднее ", "сильное "};
inline constexpr std::array<std::string_view, 2> SpellKind{"боевое ", "парализующее "};
inline constexpr std::array<std::string_view, 3> BlowStrength{"слабым ударом ", "средним ударом ",
                                                              "сильным ударом "};

}  // namespace detail

template <class TSource>
TBattleT<TSource>::TBattleT(TSource source) : source_(std::move(source)) {
  for (auto& roster : fighters_) roster.reserve(MaxFighters);
}

template <class TSource>
void TBattleT<TSource>::CheckSide(std::int32_t side) const {
  if (side != SideAttackers && side != SideDefenders) {
    throw std::out_of_range("side must be 0 or 1, not " + std::to_string(side));
  }
}

template <class TSource>
void TBattleT<TSource>::CheckFighter(std::int32_t side, std::int32_t index) const {
  CheckSide(side);
  if (index < 0 || index >= FighterCount(side)) {
    throw std::out_of_range("no fighter at position " + std::to_string(index) + " of side " +
                            std::to_string(side));
  }
}

template <class TSource>
std::int32_t TBattleT<TSource>::FighterCount(std::int32_t side) const {
  CheckSide(side);
  return static_cast<std::int32_t>(fighters_[side].size());
}

template <class TSource>
std::span<const TFighter> TBattleT<TSource>::Fighters(std::int32_t side) const {
  CheckSide(side);
  return fighters_[side];
}

template <class TSource>
void TBattleT<TSource>::AddFighter(std::int32_t side, TFighter fighter) {
  CheckSide(side);
  if (FighterCount(side) >= MaxFighters) {
    throw std::length_error("a side holds at most 200 fighters");
  }
  // The capacity was reserved, so this cannot reallocate or throw.
  fighters_[side].push_back(std::move(fighter));
  Recount(side);
}

template <class TSource>
void TBattleT<TSource>::ClearSide(std::int32_t side) {
  CheckSide(side);
  fighters_[side].clear();
  Recount(side);
}

template <class TSource>
void TBattleT<TSource>::PlaceRosters(const TRosters& rosters) {
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    if (rosters.Side(side).size() > static_cast<std::size_t>(MaxFighters)) {
      throw std::length_error("a side holds at most 200 fighters");
    }
  }
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    // The capacity was reserved, so the copy cannot reallocate.
    fighters_[side].assign(rosters.Side(side).begin(), rosters.Side(side).end());
    Recount(side);
  }
}

template <class TSource>
TRosters TBattleT<TSource>::Rosters() const {
  return TRosters{fighters_[SideAttackers], fighters_[SideDefenders]};
}

template <class TSource>
void TBattleT<TSource>::SetFighterState(std::int32_t side, std::int32_t index, std::int32_t health,
                                        std::int32_t active) {
  CheckFighter(side, index);
  TFighter& fighter = fighters_[side][index];
  if (health > FullHealth(fighter.Level)) {
    throw std::invalid_argument("health above the full health of the fighter's level");
  }
  if (active != 0 && active != 1) throw std::invalid_argument("Active must be 0 or 1");
  fighter.Health = health;
  fighter.Active = active;
  Recount(side);
}

template <class TSource>
void TBattleT<TSource>::Recount(std::int32_t side) {
  std::int32_t count = 0;
  std::int32_t weight = 0;
  for (std::size_t k = 0; k < fighters_[side].size(); ++k) {
    const TFighter& fighter = fighters_[side][k];
    count += fighter.Active;
    weight += fighter.Active * LevelWeight[fighter.Level];
    blocked_[side][k] = fighter.Active != 0 ? 0 : OutOfFight;
  }
  activeCount_[side] = count;
  activeWeight_[side] = weight;
  // Building a modulus divides; a battle's restart keeps the one it has.
  const auto size = static_cast<std::uint32_t>(fighters_[side].size());
  if (rosterModulus_[side].Divisor() != size) rosterModulus_[side] = TModulus(size);
}

template <class TSource>
void TBattleT<TSource>::SetOutputs(TLineSink* log, TLineSink* results) {
  log_ = log;
  results_ = results;
}

template <class TSource>
void TBattleT<TSource>::RunBattle() {
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    for (TFighter& fighter : fighters_[side]) {
      fighter.Active = 1;
      fighter.Health = FullHealth(fighter.Level);
    }
    Recount(side);
  }
  if (log_ != nullptr) log_->Clear();

  TDrawCursor<TSource> draws(source_);
  turns_ = 0;
  bool firstTurn = true;
  while (BattleOver() == 0) {
    std::int32_t side = SideAttackers;
    if (firstTurn) {
      firstTurn = false;
    } else {
      side = rules::ActingSide(draws.Next());
    }
    // BattleOver has just found an Active fighter on both sides, so this
    // loop ends.
    const auto& blocked = blocked_[side];
    const TModulus& count = rosterModulus_[side];
    std::uint32_t index = count.Of(draws.Next());
    while (blocked[index] != 0) index = count.Of(draws.Next());
    Turn(draws, side, static_cast<std::int32_t>(index));
    ++turns_;
  }
  ShowResults();
}

template <class TSource>
std::int32_t TBattleT<TSource>::BattleOver() {
  const bool attackersIn = activeCount_[SideAttackers] > 0;
  const bool defendersIn = activeCount_[SideDefenders] > 0;
  const std::int32_t wa = activeWeight_[SideAttackers];
  const std::int32_t wd = activeWeight_[SideDefenders];
  defendersWon_ = rules::DefendersWin(attackersIn, wa, defendersIn, wd) ? 1 : 0;
  return rules::BattleOver(attackersIn, wa, defendersIn, wd) ? 1 : 0;
}

template <class TSource>
void TBattleT<TSource>::PlayTurn(std::int32_t side, std::int32_t index) {
  CheckFighter(side, index);
  TDrawCursor<TSource> draws(source_);
  Turn(draws, side, index);
}

template <class TSource>
TAttack TBattleT<TSource>::RollAttack(std::int32_t side, std::int32_t index) {
  CheckFighter(side, index);
  TDrawCursor<TSource> draws(source_);
  const TAttack attack = Roll(draws, side, index);
  const std::int32_t opposing = side == SideAttackers ? SideDefenders : SideAttackers;
  for (std::int32_t i = 0; i < attack.TargetCount; ++i) {
    blocked_[opposing][attack.Targets[i]] &= ~Chosen;
  }
  return attack;
}

template <class TSource>
void TBattleT<TSource>::ResolveHit(std::int32_t side, std::int32_t index, const TAttack& attack) {
  CheckFighter(side, index);
  TDrawCursor<TSource> draws(source_);
  Hit(draws, side, index, attack);
}

// The rules a battle plays turn after turn are compiled into it, so that
// the draw cursor stays in registers.
template <class TSource>
template <class TCursor>
TARVELA_FORCE_INLINE void TBattleT<TSource>::Turn(TCursor& draws, std::int32_t side,
                                                  std::int32_t index) {
  const TAttack attack = Roll(draws, side, index);
  if (log_ != nullptr) log_->Append(lineBuffer_.View());
  const std::int32_t defending = side == SideAttackers ? SideDefenders : SideAttackers;
  for (std::int32_t i = 0; i < attack.TargetCount; ++i) {
    blocked_[defending][attack.Targets[i]] &= ~Chosen;
    Hit(draws, defending, attack.Targets[i], attack);
    if (log_ != nullptr) log_->Append(lineBuffer_.View());
  }
}

template <class TSource>
void TBattleT<TSource>::AppendNameAndClass(const TFighter& fighter) noexcept {
  lineBuffer_ = fighter.Name;
  lineBuffer_ += " (";
  lineBuffer_ += ClassNames[fighter.ClassIndex];
  lineBuffer_ += ' ';
}

template <class TSource>
template <class TCursor>
TARVELA_FORCE_INLINE TAttack TBattleT<TSource>::Roll(
    TCursor& draws, std::int32_t side, std::int32_t index) noexcept(noexcept(draws.Next())) {
  const TFighter& fighter = fighters_[side][index];
  const std::int32_t opposing = side == SideAttackers ? SideDefenders : SideAttackers;

  // Level, kind, spell kind and number of targets, read together; only a
  // class whose attack the kind draw decides (a vampire) takes that draw.
  const TClass fighterClass = ClassOf(fighter.ClassIndex);
  std::uint32_t r[4];
  draws.Take({true, rules::TakesKindDraw(fighterClass), true, true}, r);
  TAttack attack;
  attack.Level = rules::AttackLevel(fighterClass, fighter.Level, r[0]);
  attack.Melee = rules::AttackMelee(fighterClass, r[1]);
  attack.Paralysing = rules::Paralysing(r[2]);
  attack.TargetCount = rules::WantedTargets(detail::TargetCountDraw[fighter.Level].Of(r[3]));

  // Targets: the number of candidates (Active and not yet chosen) is the
  // side's Active count less the picks so far, the same answer a scan of
  // the roster gives, with the same draws.
  auto& blocked = blocked_[opposing];
  const TModulus& n = rosterModulus_[opposing];
  std::int32_t candidates = activeCount_[opposing];
  std::int32_t toChoose = attack.TargetCount;
  while (toChoose > 0) {
    if (candidates == 0) {
      attack.TargetCount -= toChoose;
      break;
    }
    std::uint32_t k = n.Of(draws.Next());
    while (blocked[k] != 0) k = n.Of(draws.Next());
    blocked[k] |= Chosen;
    attack.Targets[attack.TargetCount - toChoose] = static_cast<std::int32_t>(k);
    --toChoose;
    --candidates;
  }

  attack.Strength = rules::Strength(draws.Next());

  if (log_ != nullptr) {
    AppendNameAndClass(fighter);
    AppendLevelPhrase(lineBuffer_, fighter.Level);
    lineBuffer_ += ')';
    if (!attack.Melee) {
      lineBuffer_ += " кастует ";
      lineBuffer_ += detail::SpellStrength[attack.Strength];
      lineBuffer_ += detail::SpellKind[attack.Paralysing];
      lineBuffer_ += "заклинание ";
    } else {
      lineBuffer_ += " атакует ";
      lineBuffer_ += detail::BlowStrength[attack.Strength];
    }
    AppendLevelPhrase(lineBuffer_, attack.Level);
    lineBuffer_ += ' ';
  }
  return attack;
}

template <class TSource>
template <class TCursor>
TARVELA_FORCE_INLINE void TBattleT<TSource>::Hit(
    TCursor& draws, std::int32_t side, std::int32_t index,
    const TAttack& attack) noexcept(noexcept(draws.Next())) {
  TFighter& target = fighters_[side][index];

  // Every test whose condition holds draws, even once the target is known
  // to defend itself, so the number of draws depends only on d, the kind
  // of attack and whether the target is beyond category. The three are
  // read together and decided without a branch on what they hold.
  const detail::TLevelTest& test = detail::LevelTests[attack.Level - target.Level + 7];
  const bool beyond = rules::IsBeyondCategory(target.Level);
  std::uint32_t r[3];
  draws.Take({test.Draws, attack.Melee, beyond}, r);
  const auto melee = static_cast<std::uint32_t>(attack.Melee);
  const auto beyondCategory = static_cast<std::uint32_t>(beyond);
  // Or-ed in this order, GCC 12 keeps `defends` where the log reads it:
  // one move less on every hit.
  std::uint32_t defends = melee & rules::BlowDodges(r[1]);
  defends |= beyondCategory & rules::BeyondCategoryDefends(r[2]);
  defends |= rules::LevelTestDefends(test.DefendsOnZero, test.Size.Of(r[0]));

  // A spell that paralyses takes the target out unharmed; any other attack
  // that is not defended wounds it, and knocks it out at low health. The
  // target is Active, so taking it out lowers its side's count by one.
  const std::uint32_t hit = defends ^ 1u;
  const std::uint32_t paralysed = hit & rules::Paralyses(attack.Melee, attack.Paralysing);
  const std::uint32_t wounded = hit & (paralysed ^ 1u);
  const std::int32_t damage = rules::Damage(attack.Strength, attack.Melee, attack.Level);
  target.Health -= static_cast<std::int32_t>(wounded) * damage;
  const std::uint32_t out = (paralysed | (wounded & (rules::KnockedOut(target.Health) ? 1u : 0u))) &
                            static_cast<std::uint32_t>(target.Active);
  target.Active -= static_cast<std::int32_t>(out);
  activeCount_[side] -= static_cast<std::int32_t>(out);
  activeWeight_[side] -= static_cast<std::int32_t>(out) * LevelWeight[target.Level];
  blocked_[side][index] |= out * OutOfFight;

  if (log_ != nullptr) {
    AppendNameAndClass(target);
    AppendLevelPhrase(lineBuffer_, target.Level);
    lineBuffer_ += ") - ";
    if (defends != 0) {
      lineBuffer_ += "защитился";
    } else if (paralysed != 0) {
      lineBuffer_ += " - обездвижен";
    } else {
      lineBuffer_ += " повреждения: ";
      AppendInt(lineBuffer_, damage);
      if (rules::KnockedOut(target.Health)) lineBuffer_ += " - без сознания";
    }
  }
}

template <class TSource>
void TBattleT<TSource>::ShowResults() {
  if (results_ == nullptr) return;
  results_->Clear();
  lineBuffer_ = "Победили ";
  lineBuffer_ += defendersWon_ != 0 ? "Защищающиеся " : "Атакующие ";
  results_->Append(lineBuffer_.View());
  results_->Append(" ");
  results_->Append(" ");
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    lineBuffer_ = side == SideAttackers ? "Атакующие: " : "Защищающиеся: ";
    results_->Append(lineBuffer_.View());
    for (const TFighter& fighter : fighters_[side]) {
      AppendNameAndClass(fighter);
      AppendLevelPhrase(lineBuffer_, fighter.Level, " уровня ");
      lineBuffer_ += "): ";
      AppendInt(lineBuffer_, fighter.Health);
      lineBuffer_ += '/';
      AppendInt(lineBuffer_, FullHealth(fighter.Level));
      if (fighter.Active == 0) {
        lineBuffer_ += rules::KnockedOut(fighter.Health) ? " - без сознания" : " - обездвижен";
      }
      results_->Append(lineBuffer_.View());
    }
  }
}

}  // namespace tarvela
