#include "exact.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "fighter.h"
#include "rules.h"

namespace tarvela {

namespace {

constexpr double RawRange = 2147483648.0;  // 2^31 raw values

// What a hit that is not defended does: result 0 is a paralysing spell,
// results 1 to 12 a wound of that much damage.
constexpr std::int32_t ResultCount = 13;
constexpr std::int32_t MaxWanted = rules::MaxWantedTargets;

// One way an attack can come out, with its chance.
struct TEffect {
  std::int32_t Level = 0;  // the attack's level
  bool Melee = false;
  bool Paralyses = false;  // a paralysing spell; otherwise a wound of Damage
  std::int32_t Damage = 0;
  double Chance = 0.0;

  std::int32_t Result() const { return Paralyses ? 0 : Damage; }
};

// Everything the solver needs of one fighter.
struct TModel {
  std::int32_t Side = 0;
  std::int32_t Position = 0;
  std::int32_t Level = 0;
  std::vector<TEffect> Effects;
  // Chance of each wanted number of targets, 1 to MaxWanted (index 0 unused).
  std::array<double, MaxWanted + 1> Wanted{};
  // The healths the fighter can have in the fight, rising; the state keeps
  // the position in this list plus one, 0 standing for out of the fight.
  std::vector<std::int32_t> Healths;
  // By that digit and by result: the digit after an undefended hit.
  std::vector<std::array<std::uint8_t, ResultCount>> Next;
  std::size_t Stride = 1;

  std::size_t Digits() const { return Healths.size() + 1; }
};

// The turns of one side that end in one result, for one pair of in-fight
// sets: the chance of each set of opponents struck (bit k for roster
// position k), and each opponent's chance of being among them.
struct TResultGroup {
  std::uint8_t Result = 0;
  std::vector<std::pair<std::uint8_t, double>> Struck;
  std::array<double, MaxExactSide> ByTarget{};
};

// The turns of one side for one pair of in-fight sets. Its chances depend
// only on who is in the fight, never on anyone's health.
struct TTurnTable {
  bool Built = false;
  double Leave = 0.0;  // the chance that the turn changes something
  double Stay = 0.0;   // the chance that every target defends
  std::vector<TResultGroup> Groups;
};

std::size_t SaturatingProduct(std::size_t a, std::size_t b) {
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) {
    return std::numeric_limits<std::size_t>::max();
  }
  return a * b;
}

// The chance that a draw reduced modulo n gives a residue for which
// `holds` is true: the sum over those residues, or 1 less the sum over
// the others when they are fewer.
template <class THolds>
double ChanceOf(std::uint32_t n, TDraws draws, THolds holds) {
  double yes = 0.0;
  double no = 0.0;
  std::uint32_t yesCount = 0;
  for (std::uint32_t residue = 0; residue < n; ++residue) {
    if (holds(residue) != 0) {
      yes += ResidueChance(n, residue, draws);
      ++yesCount;
    } else {
      no += ResidueChance(n, residue, draws);
    }
  }
  return yesCount <= n - yesCount ? yes : 1.0 - no;
}

// Thrown inside the solver when its cancel flag is up, caught by SolveExact.
struct TCancelled {};

class TSolver {
 public:
  TSolver(const TRosters& rosters, const TExactOptions& options) : options_(options) {
    WorkOutHits();
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      const std::vector<TFighter>& roster = rosters.Side(side);
      count_[side] = static_cast<std::int32_t>(roster.size());
      first_[side] = side == SideAttackers ? 0 : count_[SideAttackers];
      for (std::size_t i = 0; i < roster.size(); ++i) {
        // The acting fighter and every target are drawn by RandomInt of the
        // side's whole roster, out-of-fight positions included.
        pick_[side].push_back(ResidueChance(static_cast<std::uint32_t>(roster.size()),
                                            static_cast<std::uint32_t>(i), options.Draws));
        models_.push_back(Model(side, static_cast<std::int32_t>(i), roster[i]));
      }
    }
    for (TModel& model : models_) Reach(model);
    // The side with more states runs along the rows of the state space
    // (see Solve); its fighters take the lowest strides.
    std::array<std::size_t, 2> sideSpace{1, 1};
    for (const TModel& model : models_) {
      sideSpace[model.Side] = SaturatingProduct(sideSpace[model.Side], model.Digits());
    }
    inner_ = sideSpace[SideDefenders] >= sideSpace[SideAttackers] ? SideDefenders : SideAttackers;
    rowLength_ = sideSpace[inner_];
    space_ = 1;
    for (std::int32_t side : {inner_, 1 - inner_}) {
      for (std::int32_t i = 0; i < count_[side]; ++i) {
        TModel& model = models_[static_cast<std::size_t>(first_[side] + i)];
        model.Stride = space_;
        space_ = SaturatingProduct(space_, model.Digits());
      }
    }
  }

  std::size_t Space() const { return space_; }

  // Worth calling only when every side fits MaxExactSide and the space
  // fits the budget.
  TExactResult Solve() {
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      const std::size_t own = std::size_t{1} << count_[side];
      const std::size_t other = std::size_t{1} << count_[1 - side];
      tables_[side].assign(own * other, TTurnTable{});
      subsets_[side].assign(own, {});
    }
    BuildVerdicts();
    inFight_.assign(models_.size(), 0.0);
    paralysed_.assign(models_.size(), 0.0);
    unconscious_.assign(models_.size(), 0.0);
    mass_.assign(space_, 0.0);
    digits_.resize(models_.size());
    const std::int32_t inner = inner_;
    const std::int32_t outer = 1 - inner_;
    flows_.assign(std::size_t{1} << count_[outer], TFlows{});
    along_.assign(std::size_t{1} << count_[outer], TRowMoves{});

    // The inner side's fighters in the fight at each place along a row.
    std::vector<std::uint8_t> innerMasks(rowLength_);
    Top(inner);
    for (std::size_t j = rowLength_; j-- > 0; Step(inner)) {
      innerMasks[j] = static_cast<std::uint8_t>(Mask(inner));
    }

    // The first turn: the attackers act, and a turn that changes nothing
    // leads to the same healths with the first turn behind.
    const std::size_t start = space_ - 1;
    Top(SideAttackers);
    Top(SideDefenders);
    TTurnTable opening;
    Build(opening, SideAttackers, Mask(SideAttackers), Mask(SideDefenders), 1.0);
    Apply(opening, SideDefenders, start, 1.0);
    mass_[start] += opening.Stay;
    double turns = 1.0;
    std::size_t reached = 1;

    // A state's index is every fighter's digit times its stride, so each
    // turn that changes something leads to a lower index, and the states
    // are settled from the highest down. The index splits into rows: the
    // inner side's digits along a row, the outer side's from row to row.
    // The outer side's turns move along the row, settled state by state;
    // the inner side's move to another row at the same place, so they are
    // passed on for a whole row at once.
    std::vector<double> leaving(rowLength_);
    std::vector<double> bySet(std::size_t{1} << count_[inner]);
    const std::size_t rows = space_ / rowLength_;
    Top(outer);
    for (std::size_t row = rows; row-- > 0; Step(outer)) {
      const std::uint32_t outerMask = Mask(outer);
      const std::size_t base = row * rowLength_;
      std::fill(bySet.begin(), bySet.end(), 0.0);
      bool moves = false;
      const TRowMoves* along =
          rowLength_ <= RowCacheLimit ? &Along(outerMask, innerMasks) : nullptr;
      Top(inner);
      // The row in runs of CheckEvery states, the cancel flag looked at
      // before each.
      for (std::size_t end = rowLength_; end > 0;) {
        const std::size_t begin = end > CheckEvery ? end - CheckEvery : 0;
        Checkpoint(base + end);
        for (std::size_t j = end; j-- > begin; Step(inner)) {
          leaving[j] = 0.0;
          const double mass = mass_[base + j];
          if (mass == 0.0) continue;
          ++reached;
          const std::uint32_t innerMask = innerMasks[j];
          const std::uint32_t attackers = outer == SideAttackers ? outerMask : innerMask;
          const std::uint32_t defenders = outer == SideAttackers ? innerMask : outerMask;
          const std::uint8_t verdict = verdicts_[(attackers << count_[SideDefenders]) | defenders];
          if ((verdict & OverBit) != 0) {
            ((verdict & DefendersBit) != 0 ? defendersWin_ : attackersWin_) += mass;
            for (std::size_t f = 0; f < models_.size(); ++f) {
              if (digits_[f] != 0) inFight_[f] += mass;
            }
            continue;
          }
          const TTurnTable& byOuter = Table(outer, outerMask, innerMask);
          const TTurnTable& byInner = Table(inner, innerMask, outerMask);
          const double leave = byOuter.Leave + byInner.Leave;
          if (!(leave > 0.0)) throw std::logic_error("a battle state that no turn can leave");
          // The turns spent in the state: 1 / (1 - the chance of a turn that
          // changes nothing).
          const double scale = mass / leave;
          turns += scale;
          if (along != nullptr) {
            Pass(*along, j, base + j, scale);
          } else {
            Apply(byOuter, inner, base + j, scale);
          }
          leaving[j] = scale;
          bySet[innerMask] += scale;
          moves = true;
        }
        end = begin;
      }
      if (moves) Across(outerMask, row, leaving, bySet, innerMasks);
    }

    TExactResult result;
    result.Solved = true;
    result.Draws = options_.Draws;
    result.States = space_;
    result.Reached = reached;
    result.AttackersWin = attackersWin_;
    result.DefendersWin = defendersWin_;
    result.TurnsMean = turns;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      result.Fighters[side].resize(static_cast<std::size_t>(count_[side]));
    }
    for (std::size_t f = 0; f < models_.size(); ++f) {
      TFighterEnd& end = result.Fighters[models_[f].Side][models_[f].Position];
      end.InFight = inFight_[f];
      end.Paralysed = paralysed_[f];
      end.Unconscious = unconscious_[f];
    }
    return result;
  }

 private:
  static constexpr std::uint8_t OverBit = 1;
  static constexpr std::uint8_t DefendersBit = 2;
  // Rows up to this long keep the outer side's turns from each place.
  static constexpr std::size_t RowCacheLimit = std::size_t{1} << 16;
  // The cancel flag is looked at before every run of this many states of a
  // row, a few microseconds' work; the progress is told each time the sweep
  // has come 16 times that further. The sweep runs from the highest state
  // down: `left` states lie below those it has come to.
  static constexpr std::size_t CheckEvery = 4096;

  void CheckCancel() const {
    if (options_.Cancel != nullptr && options_.Cancel->load(std::memory_order_relaxed)) {
      throw TCancelled();
    }
  }

  void Checkpoint(std::size_t left) {
    CheckCancel();
    const std::size_t swept = space_ - left;
    if (options_.Progress && swept >= nextProgress_) {
      options_.Progress(swept, space_);
      nextProgress_ = swept + 16 * CheckEvery;
    }
  }

  TModel Model(std::int32_t side, std::int32_t position, const TFighter& fighter) const {
    TModel model;
    model.Side = side;
    model.Position = position;
    model.Level = fighter.Level;
    const TDraws draws = options_.Draws;
    const auto add = [&model](const TEffect& effect) {
      for (TEffect& known : model.Effects) {
        if (known.Level == effect.Level && known.Melee == effect.Melee &&
            known.Paralyses == effect.Paralyses && known.Damage == effect.Damage) {
          known.Chance += effect.Chance;
          return;
        }
      }
      model.Effects.push_back(effect);
    };
    // Every residue of each of the attack's draws, in the order drawn.
    const TClass fighterClass = ClassOf(fighter.ClassIndex);
    const bool takesKind = rules::TakesKindDraw(fighterClass);
    const std::uint32_t kinds = takesKind ? rules::KindDraw : 1;
    for (std::uint32_t shift = 0; shift < rules::AttackShiftDraw; ++shift) {
      const double shiftChance = ResidueChance(rules::AttackShiftDraw, shift, draws);
      const std::int32_t level = rules::AttackLevel(fighterClass, fighter.Level, shift);
      for (std::uint32_t kind = 0; kind < kinds; ++kind) {
        const double kindChance = takesKind ? ResidueChance(rules::KindDraw, kind, draws) : 1.0;
        const bool melee = rules::AttackMelee(fighterClass, kind);
        for (std::uint32_t paralysing = 0; paralysing < rules::ParalysingDraw; ++paralysing) {
          const double paralysingChance = ResidueChance(rules::ParalysingDraw, paralysing, draws);
          for (std::uint32_t strength = 0; strength < rules::StrengthDraw; ++strength) {
            TEffect effect;
            effect.Level = level;
            effect.Melee = melee;
            effect.Paralyses = rules::Paralyses(melee, rules::Paralysing(paralysing)) != 0;
            effect.Damage =
                effect.Paralyses ? 0 : rules::Damage(rules::Strength(strength), melee, level);
            effect.Chance = shiftChance * kindChance * paralysingChance *
                            ResidueChance(rules::StrengthDraw, strength, draws);
            add(effect);
          }
        }
      }
    }
    const auto spread = static_cast<std::uint32_t>(rules::WantedTargetsDrawSize(fighter.Level));
    for (std::uint32_t r = 0; r < spread; ++r) {
      model.Wanted[rules::WantedTargets(r)] = ResidueChance(spread, r, draws);
    }
    return model;
  }

  // The chance that a hit of this attack on a target of `targetLevel` is
  // not defended: the level test, a blow's dodge and the draw of a target
  // beyond category, each its own draw. Their chances are worked out once,
  // in WorkOutHits, since every turn table asks for them again.
  double HitChance(const TEffect& effect, std::int32_t targetLevel) const {
    double hit = levelTestPasses_[static_cast<std::size_t>(effect.Level - targetLevel + 7)];
    if (effect.Melee) hit *= blowLands_;
    if (rules::IsBeyondCategory(targetLevel)) hit *= beyondCategoryFails_;
    return hit;
  }

  void WorkOutHits() {
    const TDraws draws = options_.Draws;
    for (std::int32_t d = -7; d <= 7; ++d) {
      const rules::TLevelTest test = rules::LevelTest(d);
      levelTestPasses_[static_cast<std::size_t>(d + 7)] =
          1.0 - ChanceOf(test.Size, draws, [&test](std::uint32_t residue) {
            return rules::LevelTestDefends(test.DefendsOnZero, residue);
          });
    }
    blowLands_ = 1.0 - ChanceOf(rules::BlowDodgeDraw, draws, rules::BlowDodges);
    beyondCategoryFails_ =
        1.0 - ChanceOf(rules::BeyondCategoryDraw, draws, rules::BeyondCategoryDefends);
  }

  // The healths the fighter can reach from full health under the damages
  // its opponents can deal it, and the digit each hit leads to.
  void Reach(TModel& model) const {
    std::array<bool, ResultCount> damages{};
    for (const TModel& other : models_) {
      if (other.Side == model.Side) continue;
      for (const TEffect& effect : other.Effects) {
        if (!effect.Paralyses && HitChance(effect, model.Level) > 0.0)
          damages[effect.Damage] = true;
      }
    }
    const std::int32_t full = FullHealth(model.Level);
    std::array<bool, FullHealth(0) + 1> reached{};
    reached[full] = true;
    for (std::int32_t health = full; !rules::KnockedOut(health); --health) {
      if (!reached[health]) continue;
      for (std::int32_t damage = 1; damage < ResultCount; ++damage) {
        if (damages[damage] && !rules::KnockedOut(health - damage)) reached[health - damage] = true;
      }
    }
    std::array<std::uint8_t, FullHealth(0) + 1> digit{};
    for (std::int32_t health = rules::KnockOutHealth + 1; health <= full; ++health) {
      if (!reached[health]) continue;
      model.Healths.push_back(health);
      digit[health] = static_cast<std::uint8_t>(model.Healths.size());
    }
    model.Next.assign(model.Digits(), {});
    for (std::size_t d = 1; d < model.Digits(); ++d) {
      const std::int32_t health = model.Healths[d - 1];
      for (std::int32_t damage = 1; damage < ResultCount; ++damage) {
        model.Next[d][damage] = rules::KnockedOut(health - damage) ? 0 : digit[health - damage];
      }
    }
  }

  void BuildVerdicts() {
    const std::uint32_t attackerSets = 1u << count_[SideAttackers];
    const std::uint32_t defenderSets = 1u << count_[SideDefenders];
    verdicts_.assign(static_cast<std::size_t>(attackerSets) * defenderSets, 0);
    for (std::uint32_t a = 0; a < attackerSets; ++a) {
      for (std::uint32_t d = 0; d < defenderSets; ++d) {
        const std::int32_t wa = Weight(SideAttackers, a);
        const std::int32_t wd = Weight(SideDefenders, d);
        verdicts_[(a << count_[SideDefenders]) | d] = static_cast<std::uint8_t>(
            (rules::BattleOver(a != 0, wa, d != 0, wd) ? OverBit : 0) |
            (rules::DefendersWin(a != 0, wa, d != 0, wd) ? DefendersBit : 0));
      }
    }
  }

  std::int32_t Weight(std::int32_t side, std::uint32_t inFight) const {
    std::int32_t weight = 0;
    for (std::uint32_t rest = inFight; rest != 0; rest &= rest - 1) {
      weight += LevelWeight[models_[first_[side] + std::countr_zero(rest)].Level];
    }
    return weight;
  }

  // The side's fighters in the fight in the current digits.
  std::uint32_t Mask(std::int32_t side) const {
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < count_[side]; ++i) {
      if (digits_[first_[side] + i] != 0) mask |= 1u << i;
    }
    return mask;
  }

  // Sets the side's digits to full health.
  void Top(std::int32_t side) {
    for (std::int32_t i = 0; i < count_[side]; ++i) {
      const auto f = static_cast<std::size_t>(first_[side] + i);
      digits_[f] = models_[f].Digits() - 1;
    }
  }

  // Moves the side's digits to the next lower combination.
  void Step(std::int32_t side) {
    for (std::int32_t i = 0; i < count_[side]; ++i) {
      const auto f = static_cast<std::size_t>(first_[side] + i);
      if (digits_[f] != 0) {
        --digits_[f];
        return;
      }
      digits_[f] = models_[f].Digits() - 1;
    }
  }

  // For the opponents in the fight `inFight` of `side`: the chance that
  // the first |S| picks of a target roll make up the set S, for every S.
  // A pick repeats RandomInt of the roster until it lands on a fighter in
  // the fight not yet chosen, so each candidate's chance is its residue's
  // chance over that of all candidates.
  const std::vector<double>& SubsetChances(std::int32_t side, std::uint32_t inFight) {
    std::vector<double>& chances = subsets_[side][inFight];
    if (!chances.empty()) return chances;
    chances.assign(std::size_t{1} << count_[side], 0.0);
    chances[0] = 1.0;
    for (std::uint32_t chosen = 0; chosen < chances.size(); ++chosen) {
      if ((chosen & ~inFight) != 0 || chances[chosen] == 0.0) continue;
      const std::uint32_t left = inFight & ~chosen;
      double total = 0.0;
      for (std::uint32_t rest = left; rest != 0; rest &= rest - 1) {
        total += pick_[side][std::countr_zero(rest)];
      }
      for (std::uint32_t rest = left; rest != 0; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        chances[chosen | (1u << k)] += chances[chosen] * pick_[side][k] / total;
      }
    }
    return chances;
  }

  const TTurnTable& Table(std::int32_t side, std::uint32_t actors, std::uint32_t targets) {
    TTurnTable& table = tables_[side][(actors << count_[1 - side]) | targets];
    if (!table.Built) {
      Build(table, side, actors, targets,
            ResidueChance(rules::SideDraw, static_cast<std::uint32_t>(side), options_.Draws));
    }
    return table;
  }

  // Every way a turn of `side` can come out when `actors` of it and
  // `targets` of the other side are in the fight, weighted by `sideChance`,
  // the chance that the side acts.
  void Build(TTurnTable& table, std::int32_t side, std::uint32_t actors, std::uint32_t targets,
             double sideChance) {
    const std::int32_t opposing = 1 - side;
    const std::int32_t width = count_[opposing];
    const std::int32_t inFight = std::popcount(targets);
    std::vector<double> chances(static_cast<std::size_t>(ResultCount) << width, 0.0);
    double stay = 0.0;
    double actorTotal = 0.0;
    for (std::uint32_t rest = actors; rest != 0; rest &= rest - 1) {
      actorTotal += pick_[side][std::countr_zero(rest)];
    }
    const std::vector<double>& sets = SubsetChances(opposing, targets);
    for (std::uint32_t rest = actors; rest != 0; rest &= rest - 1) {
      const int actor = std::countr_zero(rest);
      const TModel& model = models_[first_[side] + actor];
      const double actorChance = sideChance * pick_[side][actor] / actorTotal;
      // The targets are the wanted number, at most those in the fight.
      std::array<double, MaxWanted + 1> count{};
      for (std::int32_t wanted = 1; wanted <= MaxWanted; ++wanted) {
        count[std::min(wanted, inFight)] += model.Wanted[wanted];
      }
      for (const TEffect& effect : model.Effects) {
        std::array<double, MaxExactSide> hit{};
        for (std::uint32_t t = targets; t != 0; t &= t - 1) {
          const int k = std::countr_zero(t);
          hit[k] = HitChance(effect, models_[first_[opposing] + k].Level);
        }
        const std::size_t row = static_cast<std::size_t>(effect.Result()) << width;
        for (std::uint32_t set = targets; set != 0; set = (set - 1) & targets) {
          const double setChance = sets[set] * count[std::popcount(set)];
          if (setChance == 0.0) continue;
          const double chance = actorChance * effect.Chance * setChance;
          // Every split of the set into the struck and those that defend.
          for (std::uint32_t struck = set;; struck = (struck - 1) & set) {
            double p = chance;
            for (std::uint32_t t = set; t != 0; t &= t - 1) {
              const int k = std::countr_zero(t);
              p *= (struck >> k & 1u) != 0 ? hit[k] : 1.0 - hit[k];
            }
            if (struck == 0) {
              stay += p;
              break;
            }
            chances[row | struck] += p;
          }
        }
      }
    }
    table.Groups.clear();
    table.Leave = 0.0;
    for (std::int32_t result = 0; result < ResultCount; ++result) {
      TResultGroup group;
      group.Result = static_cast<std::uint8_t>(result);
      for (std::uint32_t struck = 1; struck < (1u << width); ++struck) {
        const double chance = chances[(static_cast<std::size_t>(result) << width) | struck];
        if (chance == 0.0) continue;
        group.Struck.emplace_back(static_cast<std::uint8_t>(struck), chance);
        for (std::uint32_t t = struck; t != 0; t &= t - 1)
          group.ByTarget[std::countr_zero(t)] += chance;
        table.Leave += chance;
      }
      if (!group.Struck.empty()) table.Groups.push_back(std::move(group));
    }
    table.Stay = stay;
    table.Built = true;
  }

  // Where the table's turns lead from the current digits: each distinct
  // fall of the state index with its chance, and for each fighter of
  // `struckSide` its chance to be taken out, by paralysis or by a wound.
  struct TMoves {
    std::vector<std::pair<std::size_t, double>> Falls;
    std::array<double, MaxExactSide> Paralysed{};
    std::array<double, MaxExactSide> Unconscious{};
  };

  // With `merge`, turns that lead to the same state are passed on as one,
  // worth it only where the moves are kept for many states.
  void Moves(const TTurnTable& table, std::int32_t struckSide, bool merge, TMoves& moves) const {
    const std::size_t first = static_cast<std::size_t>(first_[struckSide]);
    const std::int32_t width = count_[struckSide];
    moves.Falls.clear();
    moves.Paralysed.fill(0.0);
    moves.Unconscious.fill(0.0);
    std::array<std::size_t, std::size_t{1} << MaxExactSide> drops;
    drops[0] = 0;
    for (const TResultGroup& group : table.Groups) {
      // How far each opponent's hit moves the index, and who it takes out.
      std::array<std::size_t, MaxExactSide> drop{};
      for (std::int32_t k = 0; k < width; ++k) {
        const TModel& model = models_[first + static_cast<std::size_t>(k)];
        const std::size_t digit = digits_[first + static_cast<std::size_t>(k)];
        if (digit == 0) continue;
        const std::size_t next = model.Next[digit][group.Result];
        drop[k] = (digit - next) * model.Stride;
        if (next == 0)
          (group.Result == 0 ? moves.Paralysed : moves.Unconscious)[k] += group.ByTarget[k];
      }
      for (std::uint32_t set = 1; set < (1u << width); ++set) {
        drops[set] = drops[set & (set - 1)] + drop[std::countr_zero(set)];
      }
      for (const auto& [struck, chance] : group.Struck)
        moves.Falls.emplace_back(drops[struck], chance);
    }
    if (!merge) return;
    std::sort(moves.Falls.begin(), moves.Falls.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t e = 0; e < moves.Falls.size(); ++e) {
      if (kept > 0 && moves.Falls[kept - 1].first == moves.Falls[e].first) {
        moves.Falls[kept - 1].second += moves.Falls[e].second;
      } else {
        moves.Falls[kept++] = moves.Falls[e];
      }
    }
    moves.Falls.resize(kept);
  }

  // Passes on `scale` times the chance of each of the table's turns from
  // state `index` to the state the turn leads to; `struckSide` is the side
  // the turns strike.
  void Apply(const TTurnTable& table, std::int32_t struckSide, std::size_t index, double scale) {
    Moves(table, struckSide, false, scratch_);
    Pass(scratch_, struckSide, index, scale);
  }

  // The outer side's turns from every state of a row, for one in-fight
  // set of the outer side: they depend only on the place along the row.
  struct TRowMoves {
    bool Built = false;
    std::vector<std::uint32_t> Begin;  // by place, the place's span of Falls
    std::vector<std::uint32_t> End;
    std::vector<std::pair<std::size_t, double>> Falls;
    std::vector<double> Out;  // by place: each inner fighter's paralysis, then wound
  };

  const TRowMoves& Along(std::uint32_t outerMask, const std::vector<std::uint8_t>& innerMasks) {
    TRowMoves& row = along_[outerMask];
    if (row.Built) return row;
    const std::int32_t inner = inner_;
    const std::int32_t outer = 1 - inner_;
    const auto width = static_cast<std::size_t>(count_[inner]);
    row.Begin.assign(rowLength_, 0);
    row.End.assign(rowLength_, 0);
    row.Out.assign(rowLength_ * 2 * width, 0.0);
    Top(inner);
    for (std::size_t j = rowLength_; j-- > 0; Step(inner)) {
      if ((j & (CheckEvery - 1)) == 0) CheckCancel();
      const std::uint32_t innerMask = innerMasks[j];
      const std::uint32_t attackers = outer == SideAttackers ? outerMask : innerMask;
      const std::uint32_t defenders = outer == SideAttackers ? innerMask : outerMask;
      if ((verdicts_[(attackers << count_[SideDefenders]) | defenders] & OverBit) != 0) continue;
      Moves(Table(outer, outerMask, innerMask), inner, true, scratch_);
      row.Begin[j] = static_cast<std::uint32_t>(row.Falls.size());
      row.Falls.insert(row.Falls.end(), scratch_.Falls.begin(), scratch_.Falls.end());
      row.End[j] = static_cast<std::uint32_t>(row.Falls.size());
      for (std::size_t k = 0; k < width; ++k) {
        row.Out[(j * 2) * width + k] = scratch_.Paralysed[k];
        row.Out[(j * 2 + 1) * width + k] = scratch_.Unconscious[k];
      }
    }
    row.Built = true;
    return row;
  }

  void Pass(const TRowMoves& row, std::size_t place, std::size_t index, double scale) {
    const std::pair<std::size_t, double>* falls = row.Falls.data();
    for (std::uint32_t e = row.Begin[place]; e < row.End[place]; ++e) {
      mass_[index - falls[e].first] += falls[e].second * scale;
    }
    const std::size_t first = static_cast<std::size_t>(first_[inner_]);
    const auto width = static_cast<std::size_t>(count_[inner_]);
    const double* out = row.Out.data() + place * 2 * width;
    for (std::size_t k = 0; k < width; ++k) {
      paralysed_[first + k] += out[k] * scale;
      unconscious_[first + k] += out[width + k] * scale;
    }
  }

  void Pass(const TMoves& moves, std::int32_t struckSide, std::size_t index, double scale) {
    for (const auto& [fall, chance] : moves.Falls) mass_[index - fall] += chance * scale;
    const std::size_t first = static_cast<std::size_t>(first_[struckSide]);
    for (std::int32_t k = 0; k < count_[struckSide]; ++k) {
      paralysed_[first + static_cast<std::size_t>(k)] += moves.Paralysed[k] * scale;
      unconscious_[first + static_cast<std::size_t>(k)] += moves.Unconscious[k] * scale;
    }
  }

  // The inner side's turns for one in-fight set of the outer side: for
  // each result and set of outer fighters struck, its chance by the inner
  // side's in-fight set.
  struct TFlow {
    std::uint8_t Result = 0;
    std::uint8_t Struck = 0;
    std::vector<double> Chance;
  };
  struct TFlows {
    bool Built = false;
    std::vector<TFlow> List;
  };

  const TFlows& Flows(std::uint32_t outerMask) {
    TFlows& flows = flows_[outerMask];
    if (flows.Built) return flows;
    const std::int32_t inner = inner_;
    const std::int32_t outer = 1 - inner_;
    const std::uint32_t innerSets = 1u << count_[inner];
    for (std::uint32_t innerMask = 0; innerMask < innerSets; ++innerMask) {
      CheckCancel();
      const std::uint32_t attackers = outer == SideAttackers ? outerMask : innerMask;
      const std::uint32_t defenders = outer == SideAttackers ? innerMask : outerMask;
      if ((verdicts_[(attackers << count_[SideDefenders]) | defenders] & OverBit) != 0) continue;
      for (const TResultGroup& group : Table(inner, innerMask, outerMask).Groups) {
        for (const auto& [struckSet, chance] : group.Struck) {
          // A copy for the lambda: clang 14 cannot capture a structured binding.
          const auto struck = struckSet;
          auto known = std::find_if(flows.List.begin(), flows.List.end(), [&](const TFlow& flow) {
            return flow.Result == group.Result && flow.Struck == struck;
          });
          if (known == flows.List.end()) {
            flows.List.push_back({group.Result, struck, std::vector<double>(innerSets, 0.0)});
            known = flows.List.end() - 1;
          }
          known->Chance[innerMask] = chance;
        }
      }
    }
    flows.Built = true;
    return flows;
  }

  // Passes on the inner side's turns from every state of a row: `leaving`
  // holds each state's chance over its leaving chance, `bySet` their sums
  // by the inner side's in-fight set.
  void Across(std::uint32_t outerMask, std::size_t row, const std::vector<double>& leaving,
              const std::vector<double>& bySet, const std::vector<std::uint8_t>& innerMasks) {
    const std::int32_t outer = 1 - inner_;
    const std::size_t first = static_cast<std::size_t>(first_[outer]);
    const std::size_t sets = bySet.size();
    // Turns that lead to the same row are passed on together.
    targetRows_.clear();
    targetChances_.clear();
    for (const TFlow& flow : Flows(outerMask).List) {
      std::size_t drop = 0;
      for (std::uint32_t t = flow.Struck; t != 0; t &= t - 1) {
        const std::size_t f = first + static_cast<std::size_t>(std::countr_zero(t));
        const TModel& model = models_[f];
        const std::size_t digit = digits_[f];
        const std::size_t next = model.Next[digit][flow.Result];
        drop += (digit - next) * (model.Stride / rowLength_);
        if (next == 0) {
          double chance = 0.0;
          for (std::size_t m = 0; m < sets; ++m) chance += bySet[m] * flow.Chance[m];
          (flow.Result == 0 ? paralysed_ : unconscious_)[f] += chance;
        }
      }
      const auto known = std::find(targetRows_.begin(), targetRows_.end(), drop);
      const std::size_t slot = static_cast<std::size_t>(known - targetRows_.begin());
      if (known == targetRows_.end()) {
        targetRows_.push_back(drop);
        targetChances_.resize(targetChances_.size() + sets, 0.0);
      }
      for (std::size_t m = 0; m < sets; ++m) targetChances_[slot * sets + m] += flow.Chance[m];
    }
    for (std::size_t slot = 0; slot < targetRows_.size(); ++slot) {
      CheckCancel();
      double* target = mass_.data() + (row - targetRows_[slot]) * rowLength_;
      const double* chance = targetChances_.data() + slot * sets;
      for (std::size_t j = 0; j < rowLength_; ++j) target[j] += chance[innerMasks[j]] * leaving[j];
    }
  }

  const TExactOptions& options_;  // outlived by the caller's, SolveExact's
  // The chance that a hit passes the level test, by d + 7 (d = attack
  // level - target level); that a blow is not dodged; that a target beyond
  // category does not defend itself.
  std::array<double, 15> levelTestPasses_{};
  double blowLands_ = 0.0;
  double beyondCategoryFails_ = 0.0;
  std::array<std::int32_t, 2> count_{};
  std::array<std::int32_t, 2> first_{};
  std::array<std::vector<double>, 2> pick_;
  std::vector<TModel> models_;  // attackers, then defenders
  std::size_t space_ = 1;
  std::int32_t inner_ = SideDefenders;  // the side whose digits run along a row
  std::size_t rowLength_ = 1;
  std::vector<TFlows> flows_;  // by the outer side's in-fight set
  std::vector<std::size_t> targetRows_;
  TMoves scratch_;
  std::vector<TRowMoves> along_;  // by the outer side's in-fight set
  std::vector<double> targetChances_;

  // By acting side, then (actors << opposing count) | targets.
  std::array<std::vector<TTurnTable>, 2> tables_;
  std::array<std::vector<std::vector<double>>, 2> subsets_;
  std::vector<std::uint8_t> verdicts_;

  // The chance of reaching each state after the first turn, by index: the
  // sum of every fighter's digit times its stride.
  std::vector<double> mass_;
  std::vector<std::size_t> digits_;
  double attackersWin_ = 0.0;
  double defendersWin_ = 0.0;
  std::vector<double> inFight_;
  std::vector<double> paralysed_;
  std::vector<double> unconscious_;
  std::size_t nextProgress_ = 16 * CheckEvery;  // states swept when progress is next told
};

}  // namespace

double ResidueChance(std::uint32_t n, std::uint32_t residue, TDraws draws) {
  if (n == 0 || residue >= n) {
    throw std::invalid_argument("no residue " + std::to_string(residue) + " modulo " +
                                std::to_string(n));
  }
  if (draws == TDraws::Ideal) return 1.0 / n;
  // Raw values 0 to 2^31 - 1 with this residue; exact in a double, and so
  // is the division by a power of two.
  const std::uint32_t hits = (0x7fffffffu - residue) / n + 1;
  return static_cast<double>(hits) / RawRange;
}

TExactResult SolveExact(const TRosters& rosters, const TExactOptions& options) {
  std::array<std::int32_t, 2> count{};
  std::array<std::int32_t, 2> weight{};
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::vector<TFighter>& roster = rosters.Side(side);
    if (roster.size() > static_cast<std::size_t>(MaxFighters)) {
      throw std::invalid_argument("a side holds at most " + std::to_string(MaxFighters) +
                                  " fighters, not " + std::to_string(roster.size()));
    }
    count[side] = static_cast<std::int32_t>(roster.size());
    for (const TFighter& fighter : roster) weight[side] += LevelWeight[fighter.Level];
  }
  const bool attackersIn = count[SideAttackers] != 0;
  const bool defendersIn = count[SideDefenders] != 0;
  TExactResult result;
  result.Draws = options.Draws;
  if (rules::BattleOver(attackersIn, weight[SideAttackers], defendersIn, weight[SideDefenders])) {
    // Over before the first turn: certainty, whatever the rosters' size.
    result.Solved = true;
    result.States = 1;
    result.Reached = 1;
    (rules::DefendersWin(attackersIn, weight[SideAttackers], defendersIn, weight[SideDefenders])
         ? result.DefendersWin
         : result.AttackersWin) = 1.0;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      result.Fighters[side].assign(static_cast<std::size_t>(count[side]),
                                   TFighterEnd{1.0, 0.0, 0.0});
    }
    return result;
  }
  TSolver solver(rosters, options);
  result.States = solver.Space();
  if (count[SideAttackers] > MaxExactSide || count[SideDefenders] > MaxExactSide ||
      solver.Space() > options.MaxStates) {
    return result;
  }
  try {
    return solver.Solve();
  } catch (const TCancelled&) {
    result.Cancelled = true;
    return result;
  }
}

}  // namespace tarvela
