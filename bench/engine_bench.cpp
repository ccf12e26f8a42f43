// The engine's speed against its floor. A battle can cost no less than its
// generator seeded once and making exactly the draws the battle takes; the
// floor is the program's own MT19937 doing just that at its cheapest
// (reading whole buffers of outputs), timed in the same run, interleaved
// with the battles so that both see the same machine.
//
// Per case (battle_ns, floor_ns and the ratio between them):
// - rules_ns_per_draw: the battle served its own recorded draws from
//   memory, so without a generator: what the rules cost per draw;
// - std_ratio: the battle against the same floor made with std::mt19937
//   (one construction and the draws), the figure the engine was once held
//   to;
// - boost_vs_floor: Boost.Random's mt19937 making the same draws, as a
//   ratio to the program's generator.
// Also: the odds runner end to end against the floor of its battles, with
// each of its kernels (battle by battle and in vector lanes), its speed-up
// on 2 and 8 threads, and the narrated path against the text-free one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/random/mersenne_twister.hpp>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "engine/battle_impl.h"
#include "engine/odds.h"
#include "rosterfile/roster.h"

namespace tarvela {
namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program's generator, recording every draw it hands out.
class TRecordingSource {
 public:
  void Seed(std::uint32_t seed) { random_.Seed(seed); }
  std::int32_t Raw() {
    const std::int32_t r = random_.Raw();
    draws_.push_back(r);
    return r;
  }
  std::vector<std::int32_t>& Draws() { return draws_; }

 private:
  TRandom random_;
  std::vector<std::int32_t> draws_;
};

// Recorded draws served again, one after another, from a buffer read as
// the generator's is, so that the rules run exactly as with the generator.
class TReplaySource {
 public:
  class TBuffer {
   public:
    static constexpr int MaxKept = TMersenneTwister::MaxKept;
    const std::uint32_t* Ahead() const { return next_; }
    int Ready() const { return static_cast<int>(end_ - next_); }
    void Skip(int n) { next_ += n; }
    void Reserve(int) {}

   private:
    friend TReplaySource;
    const std::uint32_t* next_ = nullptr;
    const std::uint32_t* end_ = nullptr;
  };

  // The outputs that make the draws, with room after them for reading
  // ahead.
  static std::vector<std::uint32_t> Outputs(const std::vector<std::int32_t>& draws) {
    std::vector<std::uint32_t> outputs(draws.size() + TBuffer::MaxKept + 1, 0);
    for (std::size_t i = 0; i < draws.size(); ++i) {
      outputs[i] = static_cast<std::uint32_t>(draws[i]) << 1;
    }
    return outputs;
  }
  void Serve(const std::vector<std::uint32_t>& outputs) {
    buffer_.next_ = outputs.data();
    buffer_.end_ = outputs.data() + outputs.size();
  }
  TBuffer& Engine() { return buffer_; }
  std::int32_t Raw() { return static_cast<std::int32_t>(*buffer_.next_++ >> 1); }

 private:
  TBuffer buffer_;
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

// The roster file the program ships as an example.
TRosters SampleRoster() { return ReadRosterFile(TARVELA_SAMPLE_ROSTER); }

// The battles of seeds first to first + count - 1 and the draws each took.
struct TRecording {
  std::uint32_t First = 0;
  std::vector<std::uint64_t> Counts;   // draws per battle
  std::vector<std::int32_t> Draws;     // all of them, battle after battle
  std::vector<std::uint32_t> Outputs;  // the generator's outputs that made them
  std::uint64_t Total() const { return Draws.size(); }
};

TRecording Record(const TRosters& rosters, std::uint32_t first, std::uint32_t count) {
  TBattleT<TRecordingSource> battle;
  battle.PlaceRosters(rosters);
  TRecording recording;
  recording.First = first;
  recording.Counts.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t before = battle.Source().Draws().size();
    battle.Source().Seed(first + i);
    battle.RunBattle();
    recording.Counts[i] = battle.Source().Draws().size() - before;
  }
  recording.Draws = std::move(battle.Source().Draws());
  recording.Outputs = TReplaySource::Outputs(recording.Draws);
  return recording;
}

// Takes `count` draws from the generator, its outputs read a whole buffer
// at a time and each turned into a raw draw.
std::uint32_t Draw(TMersenneTwister& engine, std::uint64_t count) {
  std::uint32_t sum = 0;
  while (count > 0) {
    if (engine.Ready() == 0) engine.Refill();
    const int take = static_cast<int>(std::min<std::uint64_t>(count, engine.Ready()));
    const std::uint32_t* ahead = engine.Ahead();
    for (int k = 0; k < take; ++k) sum += ahead[k] >> 1;
    engine.Skip(take);
    count -= static_cast<std::uint64_t>(take);
  }
  return sum;
}

// The floor of single battles: the program's generator seeded for each
// battle and making its draws.
double TimeFloor(const TRecording& recording) {
  TMersenneTwister engine;
  const auto start = TClock::now();
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < recording.Counts.size(); ++i) {
    engine.Seed(recording.First + static_cast<std::uint32_t>(i));
    sum += Draw(engine, recording.Counts[i]);
  }
  benchmark::DoNotOptimize(sum);
  return Seconds(TClock::now() - start);
}

// The floor of a run of battles whose seeds follow one another, as the
// odds mode plays them: the seedings made many at a time across vector
// lanes.
double TimeFloorOfRun(const TRecording& recording) {
  constexpr int Batch = 64;
  std::vector<std::uint32_t> words(Batch * detail::MtWords);
  TMersenneTwister engine;
  const auto start = TClock::now();
  std::uint32_t sum = 0;
  const std::size_t battles = recording.Counts.size();
  for (std::size_t i = 0; i < battles; i += Batch) {
    const int count = static_cast<int>(std::min<std::size_t>(Batch, battles - i));
    SeedingWords(recording.First + static_cast<std::uint32_t>(i), count, detail::MtWords, words);
    for (int j = 0; j < count; ++j) {
      engine.SeedWords(std::span<const std::uint32_t>(words).subspan(
          static_cast<std::size_t>(j) * detail::MtWords, detail::MtWords));
      sum += Draw(engine, recording.Counts[i + j]);
    }
  }
  benchmark::DoNotOptimize(sum);
  return Seconds(TClock::now() - start);
}

// The same draws from a library generator constructed for each battle.
template <class TEngine>
double TimeLibraryFloor(const TRecording& recording) {
  const auto start = TClock::now();
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < recording.Counts.size(); ++i) {
    TEngine engine(recording.First + static_cast<std::uint32_t>(i));
    for (std::uint64_t k = 0; k < recording.Counts[i]; ++k) {
      sum += static_cast<std::uint32_t>(engine()) >> 1;
    }
  }
  benchmark::DoNotOptimize(sum);
  return Seconds(TClock::now() - start);
}

double TimeBattles(TBattle& battle, const TRecording& recording) {
  const auto start = TClock::now();
  for (std::size_t i = 0; i < recording.Counts.size(); ++i) {
    battle.Source().Seed(recording.First + static_cast<std::uint32_t>(i));
    battle.RunBattle();
    benchmark::DoNotOptimize(battle.DefendersWon());
  }
  return Seconds(TClock::now() - start);
}

double TimeReplay(TBattleT<TReplaySource>& battle, const TRecording& recording) {
  const auto start = TClock::now();
  battle.Source().Serve(recording.Outputs);
  for (std::size_t i = 0; i < recording.Counts.size(); ++i) {
    battle.RunBattle();
    benchmark::DoNotOptimize(battle.DefendersWon());
  }
  return Seconds(TClock::now() - start);
}

// One iteration: the battles of a batch of seeds, then their floor, the
// library generators' draws and the replay. The iteration's time is that
// of the battles; the *_ns figures are per battle.
void BattleAgainstFloor(benchmark::State& state, TRosters (*make)(), std::uint32_t seeds) {
  const TRosters rosters = make();
  const TRecording recording = Record(rosters, 0, seeds);
  TBattle battle;
  battle.PlaceRosters(rosters);
  TBattleT<TReplaySource> replay;
  replay.PlaceRosters(rosters);
  double battles = 0.0, floor = 0.0, std = 0.0, boost = 0.0, rules = 0.0;
  for (auto _ : state) {
    const double b = TimeBattles(battle, recording);
    floor += TimeFloor(recording);
    std += TimeLibraryFloor<std::mt19937>(recording);
    boost += TimeLibraryFloor<boost::random::mt19937>(recording);
    rules += TimeReplay(replay, recording);
    battles += b;
    state.SetIterationTime(b);
  }
  const double n = static_cast<double>(state.iterations()) * seeds;
  state.counters["draws"] = static_cast<double>(recording.Total()) / seeds;
  state.counters["battle_ns"] = battles / n * 1e9;
  state.counters["floor_ns"] = floor / n * 1e9;
  state.counters["ratio"] = battles / floor;
  state.counters["rules_ns_per_draw"] =
      rules / (static_cast<double>(state.iterations()) * static_cast<double>(recording.Total())) *
      1e9;
  state.counters["std_ratio"] = battles / std;
  state.counters["boost_vs_floor"] = boost / floor;
}

// The heaviest battle with its text, against the same battles without.
void NarratedAgainstTextFree(benchmark::State& state) {
  const TRosters rosters = Vampires();
  const TRecording recording = Record(rosters, 0, 16);
  TBattle battle;
  battle.PlaceRosters(rosters);
  TLineList log, results;
  double narrated = 0.0;
  double textFree = 0.0;
  for (auto _ : state) {
    battle.SetOutputs(&log, &results);
    const double t = TimeBattles(battle, recording);
    battle.SetOutputs(nullptr, nullptr);
    textFree += TimeBattles(battle, recording);
    narrated += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations()) * 16;
  state.counters["narrated_ns"] = narrated / n * 1e9;
  state.counters["text_free_ns"] = textFree / n * 1e9;
  state.counters["ratio"] = narrated / textFree;
}

double TimeOdds(const TRosters& rosters, std::uint64_t battles, std::int32_t jobs,
                detail::TLanePlay kernel = nullptr) {
  TOddsOptions options;
  options.Battles = battles;
  options.Jobs = jobs;
  options.Kernel = kernel;
  const auto start = TClock::now();
  benchmark::DoNotOptimize(RunOdds(rosters, options));
  return Seconds(TClock::now() - start);
}

// The odds runner on one thread, from the call to its result, against the
// floor of the same battles (seeds 0 to battles - 1), their seedings made
// many at a time across vector lanes; single_seeding_ratio is against the
// floor with one seeding after another. The same run played by each of the
// kernels (odds_lanes.h) against the same floor: by_battle_ratio,
// lanes4_ratio and lanes8_ratio (where the processor has AVX2).
void OddsAgainstFloor(benchmark::State& state, TRosters (*make)(), std::uint32_t battles) {
  const TRosters rosters = make();
  const TRecording recording = Record(rosters, 0, battles);
  const detail::TLaneKernels kernels = detail::LaneKernels();
  static const char* const KernelCounters[] = {"by_battle_ratio", "lanes4_ratio", "lanes8_ratio"};
  double odds = 0.0, floor = 0.0, single = 0.0;
  std::array<double, 3> byKernel{};
  for (auto _ : state) {
    const double t = TimeOdds(rosters, battles, 1);
    floor += TimeFloorOfRun(recording);
    single += TimeFloor(recording);
    for (int k = 0; k < kernels.Count; ++k) {
      byKernel[k] += TimeOdds(rosters, battles, 1, kernels.Kernels[k].Run);
    }
    odds += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations()) * battles;
  state.counters["battle_ns"] = odds / n * 1e9;
  state.counters["floor_ns"] = floor / n * 1e9;
  state.counters["ratio"] = odds / floor;
  state.counters["single_seeding_ratio"] = odds / single;
  for (int k = 0; k < kernels.Count; ++k) state.counters[KernelCounters[k]] = byKernel[k] / floor;
}

// The processor time of the whole process, all its threads, so far.
double ProcessSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The same odds run on 1, 2 and 8 threads; the speed-ups are to 1 thread.
// They can only be as good as the cores left free by the rest of the
// machine: j2_cores and j8_cores are the cores' worth of processor time
// the runs got (their processor time over their wall-clock time), so that
// a speed-up short of the jobs shows whether the runner or a busy machine
// held it back.
void OddsScaling(benchmark::State& state, TRosters (*make)(), std::uint32_t battles) {
  const TRosters rosters = make();
  double one = 0.0, two = 0.0, eight = 0.0, twoCpu = 0.0, eightCpu = 0.0;
  for (auto _ : state) {
    const double t1 = TimeOdds(rosters, battles, 1);
    double cpu = ProcessSeconds();
    const double t2 = TimeOdds(rosters, battles, 2);
    twoCpu += ProcessSeconds() - cpu;
    cpu = ProcessSeconds();
    const double t8 = TimeOdds(rosters, battles, 8);
    eightCpu += ProcessSeconds() - cpu;
    one += t1;
    two += t2;
    eight += t8;
    state.SetIterationTime(t1 + t2 + t8);
  }
  const double runs = static_cast<double>(state.iterations()) * battles;
  state.counters["j1_battles_per_s"] = runs / one;
  state.counters["j2_speedup"] = one / two;
  state.counters["j8_speedup"] = one / eight;
  state.counters["j2_cores"] = twoCpu / two;
  state.counters["j8_cores"] = eightCpu / eight;
}

BENCHMARK_CAPTURE(BattleAgainstFloor, a_1v1, OneOnOne, 4096)->UseManualTime();
BENCHMARK_CAPTURE(BattleAgainstFloor, b_mixed_10v10, MixedTen, 1024)->UseManualTime();
BENCHMARK_CAPTURE(BattleAgainstFloor, c_vampires_200v200, Vampires, 16)->UseManualTime();
BENCHMARK_CAPTURE(BattleAgainstFloor, d_sample_roster, SampleRoster, 2048)->UseManualTime();
BENCHMARK(NarratedAgainstTextFree)->UseManualTime();
// A run of the odds mode takes a good part of a second: several of them,
// not the one or two the default time allows, so that a moment of other
// work on the machine does not make the figures.
constexpr double OddsMinSeconds = 3.0;
BENCHMARK_CAPTURE(OddsAgainstFloor, a_1v1, OneOnOne, 400'000)
    ->UseManualTime()
    ->MinTime(OddsMinSeconds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OddsAgainstFloor, mixed_10v10, MixedTen, 100'000)
    ->UseManualTime()
    ->MinTime(OddsMinSeconds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OddsScaling, mixed_10v10, MixedTen, 100'000)
    ->UseManualTime()
    ->MinTime(OddsMinSeconds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OddsScaling, vampires_200v200, Vampires, 2048)
    ->UseManualTime()
    ->MinTime(OddsMinSeconds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvela

BENCHMARK_MAIN();
