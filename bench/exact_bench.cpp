// The exact solver's speed and size, by roster: the time to solve and the
// states it settles, against the odds runner estimating the same battle
// from 100 000 battles on one thread, timed in the same run, interleaved,
// so that both see the same machine.
//
// Per case: exact_ns (one solve), states (the state space), ns_per_state,
// odds_ns (100 000 battles), and exact_vs_odds, the ratio of the two. The
// worst cases have the largest state space of any roster of their size that
// does not end before its first turn (found by trying them all): fighters
// beyond category, 14 healths or out for each; for three against three,
// one of every class a side.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/exact.h"
#include "engine/odds.h"

namespace tarvela {
namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct TEntry {
  std::int32_t ClassIndex;
  std::int32_t Level;
};

TRosters Make(std::vector<TEntry> attackers, std::vector<TEntry> defenders) {
  TRosters rosters;
  for (const TEntry& e : attackers) rosters.Attackers.emplace_back("А", e.ClassIndex, e.Level);
  for (const TEntry& e : defenders) rosters.Defenders.emplace_back("З", e.ClassIndex, e.Level);
  return rosters;
}

// The largest one against one and two against two: vampires beyond category.
TRosters OneOnOne() { return Make({{2, 0}}, {{2, 0}}); }
TRosters TwoOnTwo() { return Make({{2, 0}, {2, 0}}, {{2, 0}, {2, 0}}); }
TRosters ThreeOnThreeMixed() { return Make({{0, 3}, {1, 4}, {2, 5}}, {{2, 2}, {0, 5}, {1, 6}}); }
TRosters ThreeOnThreeWorst() { return Make({{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}); }

void ExactAgainstOdds(benchmark::State& state, TRosters (*make)()) {
  const TRosters rosters = make();
  TOddsOptions odds;
  odds.Battles = 100'000;
  odds.Jobs = 1;
  double exactSeconds = 0.0;
  double oddsSeconds = 0.0;
  std::size_t states = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    const TExactResult result = SolveExact(rosters);
    const auto middle = TClock::now();
    benchmark::DoNotOptimize(result.AttackersWin);
    if (!result.Solved) {
      state.SkipWithError("not solved");
      return;
    }
    states = result.States;
    ++odds.Seed;
    const TOddsResult estimate = RunOdds(rosters, odds);
    benchmark::DoNotOptimize(estimate.AttackersWon);
    const auto end = TClock::now();
    exactSeconds += Seconds(middle - start);
    oddsSeconds += Seconds(end - middle);
    state.SetIterationTime(Seconds(middle - start));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["exact_ns"] = exactSeconds / n * 1e9;
  state.counters["states"] = static_cast<double>(states);
  state.counters["ns_per_state"] = exactSeconds / n * 1e9 / static_cast<double>(states);
  state.counters["odds_ns"] = oddsSeconds / n * 1e9;
  state.counters["exact_vs_odds"] = exactSeconds / oddsSeconds;
}

// A fixed number of rounds: a solve may take microseconds and the odds
// beside it a second, so no time target fits both.
BENCHMARK_CAPTURE(ExactAgainstOdds, a_1v1, OneOnOne)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(ExactAgainstOdds, b_2v2, TwoOnTwo)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(ExactAgainstOdds, c_3v3_mixed, ThreeOnThreeMixed)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(ExactAgainstOdds, d_3v3_worst, ThreeOnThreeWorst)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace tarvela

BENCHMARK_MAIN();
