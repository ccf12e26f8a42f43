#include "odds_lanes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "battle.h"
#include "force_inline.h"
#include "rules.h"

namespace tarvela {

namespace detail {

namespace {

// Seedings made at a time, across vector lanes, for the battles that
// follow one another in a stretch: as many as the widest seeding kernel
// makes at once, 40 KB of words that stay in cache until used.
constexpr int SeedBatch = 16;

// The level test of a hit by d + 7 (d = -7 to 7), from the rule: whether
// it draws, the size of its draw with that size's LaneReciprocal, and
// whether a 0 defends.
constexpr int LevelTestCount = 2 * LevelCount - 1;
template <class T, class F>
constexpr std::array<T, LevelTestCount> ByLevelDifference(F part) {
  std::array<T, LevelTestCount> table{};
  for (std::int32_t d = -(LevelCount - 1); d < LevelCount; ++d) {
    table[d + LevelCount - 1] = part(rules::LevelTest(d));
  }
  return table;
}
constexpr auto LevelTestDraws = ByLevelDifference<std::int32_t>(
    [](const rules::TLevelTest& test) { return test.Draws ? 1 : 0; });
constexpr auto LevelTestSize = ByLevelDifference<std::int32_t>(
    [](const rules::TLevelTest& test) { return static_cast<std::int32_t>(test.Size); });
constexpr auto LevelTestReciprocal =
    ByLevelDifference<std::uint32_t>([](const rules::TLevelTest& test) {
      return LaneReciprocal(static_cast<std::int32_t>(test.Size));
    });
constexpr auto LevelTestDefendsOnZero = ByLevelDifference<std::int32_t>(
    [](const rules::TLevelTest& test) { return static_cast<std::int32_t>(test.DefendsOnZero); });

// The draws one battle takes in a stretch, battle after battle: the seed's
// generator, seeded from words made for several seeds at once.
class TSeedings {
 public:
  TSeedings(std::uint32_t seed, std::uint64_t end)
      : seed_(seed), end_(end), words_(static_cast<std::size_t>(SeedBatch) * MtWords) {}

  // Seeds `engine` for battle i; i rises from one call to the next.
  void Seed(TMersenneTwister& engine, std::uint64_t i) {
    if (i < first_ || i >= first_ + SeedBatch) {
      first_ = i;
      const auto count = static_cast<int>(std::min<std::uint64_t>(SeedBatch, end_ - i));
      SeedingWords(static_cast<std::uint32_t>(seed_ + i), count, MtWords, words_);
    }
    engine.SeedWords(std::span<const std::uint32_t>(words_).subspan(
        static_cast<std::size_t>(i - first_) * MtWords, MtWords));
  }

 private:
  std::uint32_t seed_;
  std::uint64_t end_;
  // The first battle of the seedings made, none at first.
  std::uint64_t first_ = ~std::uint64_t{0} - SeedBatch;
  std::vector<std::uint32_t> words_;
};

// --- Battle by battle ------------------------------------------------

void PlayBattleByBattle(const TLaneJob& job) {
  const auto battle = std::make_unique<TBattle>();
  battle->PlaceRosters(job.Roster->Rosters);
  TSeedings seedings(job.Seed, job.End);
  std::array<std::vector<std::uint8_t>, 2> active;
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    active[side].resize(static_cast<std::size_t>(job.Roster->Size[side]));
  }
  for (std::uint64_t i = job.First; i < job.End; ++i) {
    seedings.Seed(battle->Source().Engine(), i);
    battle->RunBattle();
    TOddsOutcome outcome;
    outcome.DefendersWon = battle->DefendersWon();
    outcome.Turns = battle->Turns();
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      const std::span<const TFighter> fighters = battle->Fighters(side);
      for (std::size_t k = 0; k < fighters.size(); ++k) {
        active[side][k] = static_cast<std::uint8_t>(fighters[k].Active);
      }
      outcome.Active[side] = active[side];
    }
    if (!job.Played(job.Context, outcome, i)) return;
  }
}

// --- In lanes --------------------------------------------------------

// Before a loop over the lanes whose reads and writes of one lane never
// touch another's: the compiler may take them all at once, which it cannot
// prove of the rows it indexes by what a lane drew.
#if defined(__clang__)
#define TARVELA_EACH_LANE _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define TARVELA_EACH_LANE _Pragma("GCC ivdep") _Pragma("GCC unroll 1")
#else
#define TARVELA_EACH_LANE
#endif

// The step of its battle each lane is at.
enum TStep : std::int32_t {
  StepTurn,    // the end test, then the acting side
  StepActor,   // the acting fighter, drawn until one is free
  StepRoll,    // the attack's level, kind, spell kind and wanted targets
  StepTarget,  // a target drawn until a candidate comes up; then the strength
  StepHit,     // the next target's hit; after the last one, the turn's end
  StepIdle,    // no battle
};

// By side and roster position: out of the fight, and chosen by the attack
// being rolled.
constexpr std::int32_t OutOfFight = 1;
constexpr std::int32_t Chosen = 2;

// Battles that may be played ahead of the first one not yet handed on.
constexpr std::uint64_t Ahead = 128;

// Rows of fighters by side and roster position, and one more that a lane
// not at the step writes to instead; the same for the attack's targets.
constexpr int FighterRows = 2 * MaxFighters + 1;
constexpr int SpareFighter = 2 * MaxFighters;
constexpr int TargetRows = rules::MaxWantedTargets + 1;
constexpr int SpareTarget = rules::MaxWantedTargets;

constexpr auto ShiftResidues = static_cast<std::int32_t>(rules::AttackShiftDraw);
constexpr auto KindResidues = static_cast<std::int32_t>(rules::KindDraw);

// The draws a lane may take in one round of the steps: the generator's
// look-ahead. A step whose draws would not fit waits for the next round.
constexpr std::int32_t Window = TMersenneTwister::MaxKept + 1;

// The battles of one stretch in N lanes. Every figure of a battle is held
// by lane, [what * N + lane], so that a step reads and writes a row of
// lanes at once; each step is one loop over the lanes with no branch in it
// (both sides of every choice are worked out, and a mask picks), so that
// the compiler makes vector code of it. A round of the steps reads each
// lane's next Window draws at once, from its own generator's buffer, and
// the steps take from them in order.
template <int N>
class TLaneRun {
 public:
  explicit TLaneRun(const TLaneJob& job)
      : job_(job),
        roster_(*job.Roster),
        seedings_(job.Seed, job.End),
        next_(job.First),
        handed_(job.First) {
    active_.resize(Ahead * Fighters());
    endedWon_.resize(Ahead);
    endedTurns_.resize(Ahead);
    ended_.resize(Ahead);
  }

  TARVELA_FORCE_INLINE void Run() {
    for (int l = 0; l < N; ++l) {
      at_[l] = engines_[l].Ahead();
      left_[l] = engines_[l].Ready();
      Refill(l);
      Begin(l);
    }
    while (handed_ < job_.End && !stopped_) {
      Load();
      TurnStep();
      ActorStep();
      RollStep();
      TargetStep();
      HitStep();
      Store();
    }
  }

 private:
  // Every lane's next Window draws into its window; a lane that holds
  // fewer makes more first.
  TARVELA_FORCE_INLINE void Load() {
    std::int32_t low = 0;
    for (int l = 0; l < N; ++l) low |= left_[l] < Window ? 1 : 0;
    if (low != 0) {
      for (int l = 0; l < N; ++l) {
        if (left_[l] < Window) Refill(l);
      }
    }
    for (int l = 0; l < N; ++l) LoadWindow(l);
  }
  TARVELA_FORCE_INLINE void LoadWindow(int l) {
    std::memcpy(window_ + l * Window, at_[l], sizeof(std::uint32_t) * Window);
    cursor_[l] = 0;
  }
  TARVELA_FORCE_INLINE void Store() {
    for (int l = 0; l < N; ++l) {
      at_[l] += cursor_[l];
      left_[l] -= cursor_[l];
    }
  }
  void Refill(int l) {
    TMersenneTwister& engine = engines_[l];
    engine.Skip(static_cast<int>(at_[l] - engine.Ahead()));
    engine.Reserve(Window);
    at_[l] = engine.Ahead();
    left_[l] = engine.Ready();
  }
  // Lane l's draw j places past those it has taken this round.
  TARVELA_FORCE_INLINE std::int32_t Draw(int l, std::int32_t j) const {
    return static_cast<std::int32_t>(window_[l * Window + cursor_[l] + j] >> 1);
  }
  // Whether lane l is at the step and has room for its n draws.
  TARVELA_FORCE_INLINE bool At(int l, std::int32_t step, std::int32_t n) const {
    return (step_[l] == step) & (cursor_[l] + n <= Window);
  }

  static constexpr int Row(std::int32_t side, std::int32_t position) {
    return side * MaxFighters + position;
  }
  TARVELA_FORCE_INLINE std::int32_t& Of(std::int32_t* rows, int row, int l) {
    return rows[row * N + l];
  }

  // The turn's start: the end test, which ends a lane's battle, and the
  // acting side (the attackers on the first turn, with no draw).
  TARVELA_FORCE_INLINE void TurnStep() {
    std::int32_t go[N], over[N], won[N];
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool at = step_[l] == StepTurn;
      const std::int32_t wa = weight_[l];
      const std::int32_t wd = weight_[N + l];
      const bool attackersIn = count_[l] > 0;
      const bool defendersIn = count_[N + l] > 0;
      const bool ends = rules::BattleOver(attackersIn, wa, defendersIn, wd);
      over[l] = at & ends;
      go[l] = at & !ends;
      won[l] = rules::DefendersWin(attackersIn, wa, defendersIn, wd);
    }
    std::int32_t anyOver = 0;
    for (int l = 0; l < N; ++l) anyOver |= over[l];
    if (anyOver != 0) {
      for (int l = 0; l < N; ++l) {
        if (over[l] != 0) Finish(l, won[l]);
      }
    }
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool first = first_[l] != 0;
      const std::int32_t drawn = rules::ActingSide(static_cast<std::uint32_t>(Draw(l, 0)));
      const std::int32_t side = first ? SideAttackers : drawn;
      const bool turns = go[l] != 0;
      side_[l] = turns ? side : side_[l];
      first_[l] = turns ? 0 : first_[l];
      step_[l] = turns ? StepActor : step_[l];
      cursor_[l] += turns & !first;
    }
  }

  // The acting fighter: a draw from the side, again next round while the
  // fighter drawn is out of the fight.
  TARVELA_FORCE_INLINE void ActorStep() {
    const std::int32_t pick0 = roster_.Pick[0], pick1 = roster_.Pick[1];
    const std::uint32_t reciprocal0 = roster_.PickReciprocal[0];
    const std::uint32_t reciprocal1 = roster_.PickReciprocal[1];
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool at = At(l, StepActor, 1);
      const std::int32_t side = side_[l];
      const std::int32_t index = LaneRemainder(Draw(l, 0), side != 0 ? pick1 : pick0,
                                               side != 0 ? reciprocal1 : reciprocal0);
      const bool free = at & (Of(blocked_, Row(side, index), l) == 0);
      actor_[l] = free ? index : actor_[l];
      step_[l] = free ? StepRoll : step_[l];
      cursor_[l] += at;
    }
  }

  // The attack: its level, its kind (a draw for a class whose kind is
  // drawn), spell kind and the wanted number of targets.
  TARVELA_FORCE_INLINE void RollStep() {
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool at = At(l, StepRoll, 4);
      const int row = Row(side_[l], actor_[l]);
      const std::int32_t kind = roster_.KindDrawn[row];
      const std::int32_t shift = Draw(l, 0) % ShiftResidues;
      const std::int32_t kindDraw = Draw(l, 1) % KindResidues;
      const std::int32_t paralysingDraw = Draw(l, 1 + kind);
      const std::int32_t wantedDraw = Draw(l, 2 + kind);
      const std::int32_t wanted = rules::WantedTargets(static_cast<std::uint32_t>(
          LaneRemainder(wantedDraw, roster_.Wanted[row], roster_.WantedReciprocal[row])));
      const std::int32_t candidates = side_[l] != 0 ? count_[l] : count_[N + l];
      const std::int32_t level = roster_.AttackLevel[row * ShiftResidues + shift];
      const std::int32_t melee = roster_.Melee[row * KindResidues + kindDraw];
      level_[l] = at ? level : level_[l];
      melee_[l] = at ? melee : melee_[l];
      paralysing_[l] =
          at ? rules::Paralysing(static_cast<std::uint32_t>(paralysingDraw)) : paralysing_[l];
      targetCount_[l] = at ? wanted : targetCount_[l];
      toChoose_[l] = at ? wanted : toChoose_[l];
      candidates_[l] = at ? candidates : candidates_[l];
      step_[l] = at ? StepTarget : step_[l];
      cursor_[l] += at ? 3 + kind : 0;
    }
  }

  // One pick of a target: a draw from the opposing side, which chooses the
  // fighter drawn when it is a candidate (in the fight and not yet
  // chosen). Once no target is left to choose, or no candidate, the
  // attack's strength is drawn.
  TARVELA_FORCE_INLINE void TargetStep() {
    std::int32_t pickRow[N], pickSlot[N], picked[N];
    const std::int32_t pick0 = roster_.Pick[0], pick1 = roster_.Pick[1];
    const std::uint32_t reciprocal0 = roster_.PickReciprocal[0];
    const std::uint32_t reciprocal1 = roster_.PickReciprocal[1];
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool at = At(l, StepTarget, 2);
      const std::int32_t opposing = SideDefenders - side_[l];
      const bool picks = at & (toChoose_[l] > 0) & (candidates_[l] > 0);
      const std::int32_t k = LaneRemainder(Draw(l, 0), opposing != 0 ? pick1 : pick0,
                                           opposing != 0 ? reciprocal1 : reciprocal0);
      const int row = Row(opposing, k);
      const bool got = picks & (Of(blocked_, row, l) == 0);
      pickRow[l] = got ? row : SpareFighter;
      pickSlot[l] = got ? targetCount_[l] - toChoose_[l] : SpareTarget;
      picked[l] = k;
      const std::int32_t toChoose = toChoose_[l] - got;
      const std::int32_t candidates = candidates_[l] - got;
      const bool done = at & ((toChoose == 0) | (candidates == 0));
      const std::int32_t strength = rules::Strength(static_cast<std::uint32_t>(Draw(l, picks)));
      strength_[l] = done ? strength : strength_[l];
      targetCount_[l] = done ? targetCount_[l] - toChoose : targetCount_[l];
      toChoose_[l] = done ? 0 : toChoose;
      candidates_[l] = candidates;
      hit_[l] = done ? 0 : hit_[l];
      step_[l] = done ? StepHit : step_[l];
      cursor_[l] += picks + done;
    }
    for (int l = 0; l < N; ++l) {
      Of(blocked_, pickRow[l], l) |= Chosen;
      Of(targets_, pickSlot[l], l) = picked[l];
    }
  }

  // The hit on the next target: its defence (the level test, a blow's
  // dodge, a beyond-category target's own draw, each drawn when its
  // condition holds), then paralysis or damage. After the last target the
  // turn is over.
  TARVELA_FORCE_INLINE void HitStep() {
    std::int32_t hitRow[N], health[N], blocked[N];
    TARVELA_EACH_LANE
    for (int l = 0; l < N; ++l) {
      const bool at = At(l, StepHit, 3);
      const bool has = at & (hit_[l] < targetCount_[l]);
      const std::int32_t defending = SideDefenders - side_[l];
      const int row = Row(defending, Of(targets_, hit_[l], l));
      const std::int32_t targetLevel = roster_.Level[row];
      const int d = level_[l] - targetLevel + LevelCount - 1;
      const std::int32_t testDraws = LevelTestDraws[d];
      const std::int32_t melee = melee_[l];
      const std::int32_t beyond = roster_.Beyond[row];
      const std::uint32_t dodges =
          rules::BlowDodges(static_cast<std::uint32_t>(Draw(l, testDraws)));
      const std::uint32_t beyondDefends =
          rules::BeyondCategoryDefends(static_cast<std::uint32_t>(Draw(l, testDraws + melee)));
      const std::uint32_t levelDefends =
          rules::LevelTestDefends(static_cast<std::uint32_t>(LevelTestDefendsOnZero[d]),
                                  static_cast<std::uint32_t>(LaneRemainder(
                                      Draw(l, 0), LevelTestSize[d], LevelTestReciprocal[d])));
      const std::uint32_t defends = (static_cast<std::uint32_t>(melee) & dodges) |
                                    (static_cast<std::uint32_t>(beyond) & beyondDefends) |
                                    levelDefends;
      const std::uint32_t lands = static_cast<std::uint32_t>(has) & (defends ^ 1u);
      const std::uint32_t paralysed = lands & rules::Paralyses(melee != 0, paralysing_[l]);
      const std::uint32_t wounded = lands & (paralysed ^ 1u);
      const std::int32_t damage = rules::Damage(strength_[l], melee != 0, level_[l]);
      const std::int32_t left = Of(health_, row, l) - static_cast<std::int32_t>(wounded) * damage;
      const std::int32_t was = Of(blocked_, row, l);
      const auto out = static_cast<std::int32_t>(
          (paralysed | (wounded & static_cast<std::uint32_t>(rules::KnockedOut(left)))) &
          static_cast<std::uint32_t>((was & OutOfFight) == 0));
      hitRow[l] = has ? row : SpareFighter;
      health[l] = left;
      blocked[l] = (was & ~Chosen) | (out * OutOfFight);
      const std::int32_t outAttackers = defending == SideAttackers ? out : 0;
      const std::int32_t outDefenders = out - outAttackers;
      const std::int32_t weight = roster_.Weight[row];
      count_[l] -= outAttackers;
      count_[N + l] -= outDefenders;
      weight_[l] -= outAttackers * weight;
      weight_[N + l] -= outDefenders * weight;
      const std::int32_t hit = hit_[l] + has;
      hit_[l] = hit;
      const bool ends = at & (hit >= targetCount_[l]);
      turns_[l] += ends;
      step_[l] = ends ? StepTurn : step_[l];
      cursor_[l] += has ? testDraws + melee + beyond : 0;
    }
    for (int l = 0; l < N; ++l) {
      Of(health_, hitRow[l], l) = health[l];
      Of(blocked_, hitRow[l], l) = blocked[l];
    }
  }

  std::size_t Fighters() const {
    return static_cast<std::size_t>(roster_.Size[0] + roster_.Size[1]);
  }

  // A lane's battle has ended: its outcome waits for those before it to be
  // handed on, and the lane takes the next battle.
  void Finish(int l, std::int32_t won) {
    const auto slot = static_cast<std::size_t>(battle_[l] % Ahead);
    endedWon_[slot] = won;
    endedTurns_[slot] = turns_[l];
    std::uint8_t* active = active_.data() + slot * Fighters();
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      for (std::int32_t k = 0; k < roster_.Size[side]; ++k) {
        *active++ = (Of(blocked_, Row(side, k), l) & OutOfFight) == 0 ? 1 : 0;
      }
    }
    ended_[slot] = 1;
    HandOn();
    Begin(l);
    // Lanes left waiting for those handed on may go on now.
    for (int other = 0; other < N; ++other) {
      if (step_[other] == StepIdle) Begin(other);
    }
  }

  // Hands on the battles that have ended, in order, as far as they go.
  void HandOn() {
    while (!stopped_ && handed_ < job_.End) {
      const auto slot = static_cast<std::size_t>(handed_ % Ahead);
      if (ended_[slot] == 0) return;
      ended_[slot] = 0;
      TOddsOutcome outcome;
      outcome.DefendersWon = endedWon_[slot];
      outcome.Turns = endedTurns_[slot];
      const std::uint8_t* active = active_.data() + slot * Fighters();
      outcome.Active[SideAttackers] = {active, static_cast<std::size_t>(roster_.Size[0])};
      outcome.Active[SideDefenders] = {active + roster_.Size[0],
                                       static_cast<std::size_t>(roster_.Size[1])};
      if (!job_.Played(job_.Context, outcome, handed_)) stopped_ = true;
      ++handed_;
    }
  }

  // The lane takes the stretch's next battle, if one is left that is not
  // too far ahead of those handed on; else it waits.
  void Begin(int l) {
    if (stopped_ || next_ >= job_.End || next_ >= handed_ + Ahead) {
      step_[l] = StepIdle;
      return;
    }
    const std::uint64_t i = next_++;
    battle_[l] = i;
    seedings_.Seed(engines_[l], i);
    at_[l] = engines_[l].Ahead();
    left_[l] = engines_[l].Ready();
    Refill(l);
    LoadWindow(l);
    step_[l] = StepTurn;
    first_[l] = 1;
    turns_[l] = 0;
    for (std::int32_t side : {SideAttackers, SideDefenders}) {
      count_[side * N + l] = roster_.Size[side];
      weight_[side * N + l] = roster_.FullWeight[side];
      for (std::int32_t k = 0; k < roster_.Size[side]; ++k) {
        Of(blocked_, Row(side, k), l) = 0;
        Of(health_, Row(side, k), l) = roster_.FullHealth[Row(side, k)];
      }
    }
  }

  const TLaneJob& job_;
  const TLaneRoster& roster_;
  TSeedings seedings_;
  std::uint64_t next_;    // the next battle a lane takes
  std::uint64_t handed_;  // the next battle to hand on
  bool stopped_ = false;
  // The outcomes of battles that have ended, by battle modulo Ahead, until
  // they are handed on.
  std::vector<std::uint8_t> active_;
  std::vector<std::int32_t> endedWon_;
  std::vector<std::int32_t> endedTurns_;
  std::vector<std::uint8_t> ended_;

  std::array<TMersenneTwister, N> engines_;
  std::array<const std::uint32_t*, N> at_{};
  std::uint64_t battle_[N]{};
  alignas(64) std::int32_t left_[N]{};
  // Each lane's window, and a window's worth more that a lane not at a
  // step may read past its own.
  alignas(64) std::uint32_t window_[(N + 1) * Window]{};
  alignas(64) std::int32_t cursor_[N]{};
  alignas(64) std::int32_t step_[N]{};
  alignas(64) std::int32_t first_[N]{};
  alignas(64) std::int32_t side_[N]{};
  alignas(64) std::int32_t actor_[N]{};
  alignas(64) std::int32_t turns_[N]{};
  alignas(64) std::int32_t level_[N]{};
  alignas(64) std::int32_t melee_[N]{};
  alignas(64) std::int32_t paralysing_[N]{};
  alignas(64) std::int32_t strength_[N]{};
  alignas(64) std::int32_t targetCount_[N]{};
  alignas(64) std::int32_t toChoose_[N]{};
  alignas(64) std::int32_t candidates_[N]{};
  alignas(64) std::int32_t hit_[N]{};
  alignas(64) std::int32_t count_[2 * N]{};
  alignas(64) std::int32_t weight_[2 * N]{};
  alignas(64) std::int32_t targets_[TargetRows * N]{};
  alignas(64) std::int32_t blocked_[FighterRows * N]{};
  alignas(64) std::int32_t health_[FighterRows * N]{};
};

void PlayFourLanes(const TLaneJob& job) {
  const auto run = std::make_unique<TLaneRun<4>>(job);
  run->Run();
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TARVELA_HAS_AVX2_LANES 1
[[gnu::target("avx2")]] void PlayEightLanesAvx2(const TLaneJob& job) {
  const auto run = std::make_unique<TLaneRun<8>>(job);
  run->Run();
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif

}  // namespace

TLaneRoster::TLaneRoster(const TRosters& rosters) : Rosters(rosters) {
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::vector<TFighter>& fighters = rosters.Side(side);
    Size[side] = static_cast<std::int32_t>(fighters.size());
    Pick[side] = std::max<std::int32_t>(1, Size[side]);
    PickReciprocal[side] = LaneReciprocal(Pick[side]);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      const TFighter& fighter = fighters[k];
      const std::size_t row = static_cast<std::size_t>(side) * MaxFighters + k;
      ClassIndex[row] = fighter.ClassIndex;
      Level[row] = fighter.Level;
      Weight[row] = LevelWeight[fighter.Level];
      FullWeight[side] += Weight[row];
      FullHealth[row] = tarvela::FullHealth(fighter.Level);
      Wanted[row] = rules::WantedTargetsDrawSize(fighter.Level);
      WantedReciprocal[row] = LaneReciprocal(Wanted[row]);
      const TClass fighterClass = ClassOf(fighter.ClassIndex);
      KindDrawn[row] = rules::TakesKindDraw(fighterClass) ? 1 : 0;
      Beyond[row] = rules::IsBeyondCategory(fighter.Level) ? 1 : 0;
      for (std::uint32_t shift = 0; shift < rules::AttackShiftDraw; ++shift) {
        AttackLevel[row * rules::AttackShiftDraw + shift] =
            rules::AttackLevel(fighterClass, fighter.Level, shift);
      }
      for (std::uint32_t kind = 0; kind < rules::KindDraw; ++kind) {
        Melee[row * rules::KindDraw + kind] = rules::AttackMelee(fighterClass, kind) ? 1 : 0;
      }
    }
  }
}

TLaneKernels LaneKernels() {
  TLaneKernels found;
  found.Add("battle by battle", PlayBattleByBattle);
  found.Add("4 lanes", PlayFourLanes);
#if defined(TARVELA_HAS_AVX2_LANES)
  if (HasAvx2()) found.Add("8 lanes (AVX2)", PlayEightLanesAvx2);
#endif
  return found;
}

TLanePlay OddsKernel() { return PlayBattleByBattle; }

}  // namespace detail

}  // namespace tarvela
