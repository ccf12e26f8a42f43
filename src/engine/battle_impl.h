#pragma once

// The battle rules. Included where TBattleT is instantiated: battle.cpp for
// the program's own random source, and tests that script the draws.

#include <stdexcept>
#include <string>
#include <utility>

#include "battle.h"
#include "text.h"

namespace tarvela {

namespace detail {

constexpr std::int32_t FloorToInt(double x) {
  const auto truncated = static_cast<std::int32_t>(x);
  return truncated > x ? truncated - 1 : truncated;
}

// The level test's draw size for an attack stronger than its target
// (d = attack level - target level, -7 to -1): 2 - floor(d * m), with m
// 1.5 for d of -1 or -2 and 2.0 below that, the product in floating point.
constexpr std::int32_t StrongerAttackDrawSize(std::int32_t d) {
  const double m = d >= -2 ? 1.5 : 2.0;
  return 2 - FloorToInt(d * m);
}

// The level test's draw size for an attack as strong as its target or
// weaker by up to 2 levels (d = 0 to 2).
constexpr std::int32_t WeakerAttackDrawSize(std::int32_t d) { return d + 2; }

// The draw size for the wanted number of targets, by the fighter's Level.
constexpr std::int32_t TargetCountDrawSize(std::int32_t level) { return 10 - level; }

template <std::size_t N>
constexpr std::array<TModulus, N> ModulusTable(std::int32_t (*size)(std::int32_t),
                                               std::int32_t first) {
  std::array<TModulus, N> table{};
  for (std::size_t i = 0; i < N; ++i) {
    table[i] = TModulus(static_cast<std::uint32_t>(size(first + static_cast<std::int32_t>(i))));
  }
  return table;
}

// By -d, from 1 (d = -1) to 7; slot 0 is never read.
inline constexpr std::array<TModulus, 8> StrongerAttackDraw = [] {
  std::array<TModulus, 8> table{};
  for (std::int32_t i = 1; i < 8; ++i) {
    table[i] = TModulus(static_cast<std::uint32_t>(StrongerAttackDrawSize(-i)));
  }
  return table;
}();
// By d, 0 to 2.
inline constexpr auto WeakerAttackDraw = ModulusTable<3>(WeakerAttackDrawSize, 0);
// By Level, 0 to 7.
inline constexpr auto TargetCountDraw = ModulusTable<LevelCount>(TargetCountDrawSize, 0);

inline constexpr std::array<std::string_view, 3> SpellStrength{"слабое ", "среднее ", "сильное "};
inline constexpr std::array<std::string_view, 2> SpellKind{"боевое ", "парализующее "};
inline constexpr std::array<std::string_view, 3> BlowStrength{"слабым ударом ", "средним ударом ",
                                                              "сильным ударом "};

// Enough for the longest line a 199-character name can produce, so that
// building a line never allocates after the first battle.
inline constexpr std::size_t LineReserve = 1024;

}  // namespace detail

template <class TSource>
TBattleT<TSource>::TBattleT(TSource source) : source_(std::move(source)) {
  for (auto& roster : fighters_) roster.reserve(MaxFighters);
  lineBuffer_.reserve(detail::LineReserve);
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
  for (const TFighter& fighter : fighters_[side]) {
    if (fighter.Active != 0) {
      ++count;
      weight += LevelWeight[fighter.Level];
    }
  }
  activeCount_[side] = count;
  activeWeight_[side] = weight;
  rosterModulus_[side] = TModulus(static_cast<std::uint32_t>(fighters_[side].size()));
}

template <class TSource>
void TBattleT<TSource>::TakeOutOfFight(std::int32_t side, TFighter& fighter) {
  if (fighter.Active != 0) {
    fighter.Active = 0;
    --activeCount_[side];
    activeWeight_[side] -= LevelWeight[fighter.Level];
  }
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

  turns_ = 0;
  bool firstTurn = true;
  while (BattleOver() == 0) {
    std::int32_t side = SideAttackers;
    if (firstTurn) {
      firstTurn = false;
    } else {
      side = RandomRaw() % 2;
    }
    // BattleOver has just found an Active fighter on both sides, so this
    // loop ends.
    const auto& roster = fighters_[side];
    const TModulus& count = rosterModulus_[side];
    std::int32_t index = RandomInt(count);
    while (roster[index].Active == 0) index = RandomInt(count);
    PlayTurn(side, index);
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

  if (!attackersIn) {
    defendersWon_ = 1;
  } else if (!defendersIn) {
    defendersWon_ = 0;
  } else {
    defendersWon_ = wa <= wd ? 1 : 0;
  }

  if (!attackersIn || !defendersIn) return 1;
  const std::int32_t max = wa > wd ? wa : wd;
  const std::int32_t min = wa > wd ? wd : wa;
  return max / min >= 5 ? 1 : 0;
}

template <class TSource>
void TBattleT<TSource>::PlayTurn(std::int32_t side, std::int32_t index) {
  const TAttack attack = RollAttack(side, index);
  if (log_ != nullptr) log_->Append(lineBuffer_);
  const std::int32_t defending = side == SideAttackers ? SideDefenders : SideAttackers;
  for (std::int32_t i = 0; i < attack.TargetCount; ++i) {
    ResolveHit(defending, attack.Targets[i], attack);
    if (log_ != nullptr) log_->Append(lineBuffer_);
  }
}

template <class TSource>
void TBattleT<TSource>::AppendNameAndClass(const TFighter& fighter) {
  lineBuffer_ = fighter.Name;
  lineBuffer_ += " (";
  lineBuffer_ += ClassNames[fighter.ClassIndex];
  lineBuffer_ += ' ';
}

template <class TSource>
TAttack TBattleT<TSource>::RollAttack(std::int32_t side, std::int32_t index) {
  CheckFighter(side, index);
  const TFighter& fighter = fighters_[side][index];
  const std::int32_t opposing = side == SideAttackers ? SideDefenders : SideAttackers;

  TAttack attack;
  std::int32_t level = fighter.Level + RandomRaw() % 3;
  if (level > 7) level = 7;
  attack.Melee = fighter.ClassIndex;
  if (fighter.ClassIndex == 2) {
    attack.Melee = RandomRaw() % 2;
    ++level;
    if (level > 7) level = 7;
  }
  attack.Level = level;
  attack.Paralysing = RandomRaw() % 2;
  attack.TargetCount = 1 + RandomInt(detail::TargetCountDraw[fighter.Level]);

  // Targets: the number of candidates (Active and not yet chosen) is the
  // side's Active count less the picks so far, the same answer a scan of
  // the roster gives, with the same draws.
  const auto& opponents = fighters_[opposing];
  const TModulus& n = rosterModulus_[opposing];
  std::int32_t candidates = activeCount_[opposing];
  std::int32_t toChoose = attack.TargetCount;
  while (toChoose > 0) {
    if (candidates == 0) {
      attack.TargetCount -= toChoose;
      break;
    }
    std::int32_t k = RandomInt(n);
    while (opponents[k].Active == 0 || chosen_[k] != 0) k = RandomInt(n);
    chosen_[k] = 1;
    attack.Targets[attack.TargetCount - toChoose] = k;
    --toChoose;
    --candidates;
  }
  for (std::int32_t i = 0; i < attack.TargetCount; ++i) chosen_[attack.Targets[i]] = 0;

  attack.Strength = RandomRaw() % 3;

  if (log_ != nullptr) {
    AppendNameAndClass(fighter);
    AppendLevelPhrase(lineBuffer_, fighter.Level);
    lineBuffer_ += ')';
    if (attack.Melee == 0) {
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
void TBattleT<TSource>::ResolveHit(std::int32_t side, std::int32_t index, const TAttack& attack) {
  CheckFighter(side, index);
  TFighter& target = fighters_[side][index];

  // Every test whose condition holds draws, even once the target is known
  // to defend itself, so the number of draws depends only on d, the kind
  // of attack and whether the target is beyond category.
  const std::int32_t d = attack.Level - target.Level;
  bool defends = false;
  if (d >= 3) {
    defends = true;
  } else if (d >= 0) {
    defends = RandomInt(detail::WeakerAttackDraw[d]) != 0;
  } else {
    defends = RandomInt(detail::StrongerAttackDraw[-d]) == 0;
  }
  if (attack.Melee == 1 && RandomRaw() % 4 == 0) defends = true;
  if (target.Level == 0 && RandomRaw() % 5 == 0) defends = true;

  std::int32_t damage = 0;
  bool paralysed = false;
  if (!defends) {
    if (attack.Melee == 0 && attack.Paralysing == 1) {
      paralysed = true;
      TakeOutOfFight(side, target);
    } else {
      damage = attack.Strength + 2 * attack.Melee + 8 - attack.Level;
      target.Health -= damage;
      if (target.Health <= 2) TakeOutOfFight(side, target);
    }
  }

  if (log_ != nullptr) {
    AppendNameAndClass(target);
    AppendLevelPhrase(lineBuffer_, target.Level);
    lineBuffer_ += ") - ";
    if (defends) {
      lineBuffer_ += "защитился";
    } else if (paralysed) {
      lineBuffer_ += " - обездвижен";
    } else {
      lineBuffer_ += " повреждения: ";
      AppendInt(lineBuffer_, damage);
      if (target.Health <= 2) lineBuffer_ += " - без сознания";
    }
  }
}

template <class TSource>
void TBattleT<TSource>::ShowResults() {
  if (results_ == nullptr) return;
  results_->Clear();
  lineBuffer_ = "Победили ";
  lineBuffer_ += defendersWon_ != 0 ? "Защищающиеся " : "Атакующие ";
  results_->Append(lineBuffer_);
  results_->Append(" ");
  results_->Append(" ");
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    lineBuffer_ = side == SideAttackers ? "Атакующие: " : "Защищающиеся: ";
    results_->Append(lineBuffer_);
    for (const TFighter& fighter : fighters_[side]) {
      AppendNameAndClass(fighter);
      AppendLevelPhrase(lineBuffer_, fighter.Level, " уровня ");
      lineBuffer_ += "): ";
      AppendInt(lineBuffer_, fighter.Health);
      lineBuffer_ += '/';
      AppendInt(lineBuffer_, FullHealth(fighter.Level));
      if (fighter.Active == 0) {
        lineBuffer_ += fighter.Health >= 3 ? " - обездвижен" : " - без сознания";
      }
      results_->Append(lineBuffer_);
    }
  }
}

}  // namespace tarvela
