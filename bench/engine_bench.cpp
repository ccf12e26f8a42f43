// Time per battle on the text-free path, each beside its limit: the same
// number of raw std::mt19937 draws plus one construction of the generator,
// timed in the same run and interleaved with the battles so that both see
// the same machine. The ratio counter is the overhead factor of the rules
// over the bare draws; 1.3 or less is the aim. Also: the narrated path as a
// ratio to the text-free one, and the odds runner's battles per second on
// one and two threads.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/battle_impl.h"
#include "engine/odds.h"

namespace tarvela {
namespace {

using TClock = std::chrono::steady_clock;

// The program's generator, counting the draws taken.
class TCountingSource {
 public:
  void Seed(std::uint32_t seed) { random_.Seed(seed); }
  std::int32_t Raw() {
    ++count_;
    return random_.Raw();
  }
  std::uint64_t Count() const { return count_; }
  void Reset() { count_ = 0; }

 private:
  TRandom random_;
  std::uint64_t count_ = 0;
};

struct TEntry {
  const char* Name;
  std::int32_t ClassIndex;
  std::int32_t Level;
};

TRosters Make(std::vector<TEntry> attackers, std::vector<TEntry> defenders) {
  TRosters rosters;
  for (const TEntry& e : attackers) rosters.Attackers.emplace_back(e.Name, e.ClassIndex, e.Level);
  for (const TEntry& e : defenders) rosters.Defenders.emplace_back(e.Name, e.ClassIndex, e.Level);
  return rosters;
}

TRosters OneOnOne() { return Make({{"Альфа", 0, 3}}, {{"Бета", 1, 3}}); }

TRosters MixedTen() {
  return Make({{"Альфа", 0, 0},
               {"Бета", 1, 2},
               {"Гамма", 2, 3},
               {"Дельта", 0, 4},
               {"Эпсилон", 1, 5},
               {"Дзета", 2, 5},
               {"Эта", 0, 6},
               {"Тета", 1, 6},
               {"Йота", 2, 7},
               {"Каппа", 1, 7}},
              {{"Лямбда", 1, 1},
               {"Мю", 2, 1},
               {"Ню", 0, 3},
               {"Кси", 1, 4},
               {"Омикрон", 2, 4},
               {"Пи", 0, 5},
               {"Ро", 1, 6},
               {"Сигма", 2, 6},
               {"Тау", 0, 7},
               {"Ипсилон", 2, 7}});
}

TRosters Vampires() {
  TRosters rosters;
  rosters.Attackers.assign(MaxFighters, TFighter("Вампир", 2, 0));
  rosters.Defenders = rosters.Attackers;
  return rosters;
}

// A roster like the sample the command line ships: a few fighters of each
// class and of several levels on each side.
TRosters SampleLike() {
  return Make(
      {{"Альфа", 0, 0}, {"Бета", 1, 2}, {"Гамма", 2, 3}, {"Дельта", 1, 5}, {"Эпсилон", 0, 6}},
      {{"Лямбда", 2, 1},
       {"Мю", 1, 3},
       {"Ню", 0, 3},
       {"Кси", 2, 5},
       {"Омикрон", 1, 7},
       {"Пи", 0, 7}});
}

// The draws each seed's battle takes.
std::vector<std::uint64_t> CountDraws(const TRosters& rosters, std::uint32_t seeds) {
  TBattleT<TCountingSource> battle;
  battle.PlaceRosters(rosters);
  std::vector<std::uint64_t> draws(seeds);
  for (std::uint32_t s = 0; s < seeds; ++s) {
    battle.Source().Seed(s);
    battle.Source().Reset();
    battle.RunBattle();
    draws[s] = battle.Source().Count();
  }
  return draws;
}

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds for the bare draws of the battles of seeds 0 to draws.size() - 1.
double TimeLimit(const std::vector<std::uint64_t>& draws) {
  const auto start = TClock::now();
  for (std::uint32_t s = 0; s < draws.size(); ++s) {
    std::mt19937 engine(s);
    std::uint32_t sum = 0;
    for (std::uint64_t k = 0; k < draws[s]; ++k) sum += engine() >> 1;
    benchmark::DoNotOptimize(sum);
  }
  return Seconds(TClock::now() - start);
}

double TimeBattles(TBattle& battle, std::uint32_t seeds) {
  const auto start = TClock::now();
  for (std::uint32_t s = 0; s < seeds; ++s) {
    battle.Source().Seed(s);
    battle.RunBattle();
    benchmark::DoNotOptimize(battle.DefendersWon());
  }
  return Seconds(TClock::now() - start);
}

// One iteration: the battles of a batch of seeds, then their bare draws.
// The iteration's time is that of the battles; battle_ns and limit_ns are
// per battle.
void BattleAgainstLimit(benchmark::State& state, TRosters (*make)(), std::uint32_t seeds) {
  const TRosters rosters = make();
  const std::vector<std::uint64_t> draws = CountDraws(rosters, seeds);
  TBattle battle;
  battle.PlaceRosters(rosters);
  double battles = 0.0;
  double limit = 0.0;
  for (auto _ : state) {
    const double b = TimeBattles(battle, seeds);
    limit += TimeLimit(draws);
    battles += b;
    state.SetIterationTime(b);
  }
  std::uint64_t total = 0;
  for (std::uint64_t d : draws) total += d;
  const double n = static_cast<double>(state.iterations()) * seeds;
  state.counters["draws"] = static_cast<double>(total) / seeds;
  state.counters["battle_ns"] = battles / n * 1e9;
  state.counters["limit_ns"] = limit / n * 1e9;
  state.counters["ratio"] = battles / limit;
}

// The heaviest battle with its text, against the same battles without.
void NarratedAgainstTextFree(benchmark::State& state) {
  constexpr std::uint32_t seeds = 16;
  const TRosters rosters = Vampires();
  TBattle battle;
  battle.PlaceRosters(rosters);
  TLineList log, results;
  double narrated = 0.0;
  double textFree = 0.0;
  for (auto _ : state) {
    battle.SetOutputs(&log, &results);
    const double t = TimeBattles(battle, seeds);
    battle.SetOutputs(nullptr, nullptr);
    textFree += TimeBattles(battle, seeds);
    narrated += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations()) * seeds;
  state.counters["narrated_ns"] = narrated / n * 1e9;
  state.counters["text_free_ns"] = textFree / n * 1e9;
  state.counters["ratio"] = narrated / textFree;
}

// The odds runner on one and on two threads, the same battles each.
void OddsThroughput(benchmark::State& state) {
  constexpr std::uint64_t battles = 100'000;
  const TRosters rosters = SampleLike();
  double one = 0.0;
  double two = 0.0;
  for (auto _ : state) {
    TOddsOptions options;
    options.Battles = battles;
    options.Jobs = 1;
    auto start = TClock::now();
    benchmark::DoNotOptimize(RunOdds(rosters, options));
    const double t1 = Seconds(TClock::now() - start);
    options.Jobs = 2;
    start = TClock::now();
    benchmark::DoNotOptimize(RunOdds(rosters, options));
    const double t2 = Seconds(TClock::now() - start);
    one += t1;
    two += t2;
    state.SetIterationTime(t1 + t2);
  }
  const double runs = static_cast<double>(state.iterations()) * battles;
  state.counters["j1_battles_per_s"] = runs / one;
  state.counters["j2_battles_per_s"] = runs / two;
  state.counters["speedup"] = one / two;
}

BENCHMARK_CAPTURE(BattleAgainstLimit, a_1v1, OneOnOne, 4096)->UseManualTime();
BENCHMARK_CAPTURE(BattleAgainstLimit, b_mixed_10v10, MixedTen, 1024)->UseManualTime();
BENCHMARK_CAPTURE(BattleAgainstLimit, c_vampires_200v200, Vampires, 16)->UseManualTime();
BENCHMARK(NarratedAgainstTextFree)->UseManualTime();
BENCHMARK(OddsThroughput)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace tarvela

BENCHMARK_MAIN();
