// Battles per second on one core, the same battles wherever the program is
// built: the native build and the browser's (WebAssembly under node) run
// this same source, and `scripts/bench --web` sets their figures side by
// side from one run. Each case plays a fixed number of battles, seeds 0 to
// N - 1, and prints its rate with the sum of the battles' turns, which is
// the same on both builds when they play the same battles.
//
// The odds cases play the same battles as an odds run does, on the odds
// mode's kernel and on four vector lanes (SSE2 natively, SIMD128 in
// WebAssembly), whose rates the two builds set side by side too.
//
// Output: one line per case, "NAME BATTLES_PER_SECOND TURNS".

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/battle.h"
#include "engine/fighter.h"
#include "engine/odds.h"

namespace {

using tarvela::TBattle;
using tarvela::TFighter;
using tarvela::TLineList;

struct TCase {
  const char* Name;
  int PerSide;
  bool Narrated;
  int Battles;
};

// Every class and level, on both sides.
tarvela::TRosters Roster(int perSide) {
  tarvela::TRosters rosters;
  for (std::int32_t side = 0; side < 2; ++side) {
    for (int i = 0; i < perSide; ++i) {
      rosters.Side(side).emplace_back("Боец " + std::to_string(i), (i + side) % tarvela::ClassCount,
                                      (i * 3 + side) % tarvela::LevelCount);
    }
  }
  return rosters;
}

void Run(const TCase& c) {
  TBattle battle;
  TLineList log;
  TLineList results;
  if (c.Narrated) {
    battle.SetOutputs(&log, &results);
  } else {
    battle.SetOutputs(nullptr, nullptr);
  }
  battle.PlaceRosters(Roster(c.PerSide));
  long long turns = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int seed = 0; seed < c.Battles; ++seed) {
    battle.Source().Seed(static_cast<std::uint32_t>(seed));
    battle.RunBattle();
    turns += battle.Turns();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %.0f %lld\n", c.Name, c.Battles / seconds, turns);
}

// An odds stretch of battles 0 to N - 1 on the kernel named, or on the odds
// mode's own.
void RunOdds(const char* name, int perSide, int battles, const char* kernelName) {
  tarvela::detail::TLanePlay kernel = tarvela::detail::OddsKernel();
  const tarvela::detail::TLaneKernels kernels = tarvela::detail::LaneKernels();
  for (int k = 0; k < kernels.Count; ++k) {
    if (kernelName != nullptr && std::string(kernels.Kernels[k].Name) == kernelName) {
      kernel = kernels.Kernels[k].Run;
    }
  }
  tarvela::TOddsPlayer player(Roster(perSide), 0, kernel);
  const auto start = std::chrono::steady_clock::now();
  const tarvela::TRangeTally tally = player.Count({0, static_cast<std::uint64_t>(battles)});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %.0f %llu\n", name, battles / seconds,
              static_cast<unsigned long long>(tally.Tally.TurnsTotal));
}

}  // namespace

int main() {
  const TCase cases[] = {
      {"1v1", 1, false, 400000},
      {"10v10", 10, false, 60000},
      {"10v10_narrated", 10, true, 20000},
  };
  for (const TCase& c : cases) Run(c);
  RunOdds("odds_10v10", 10, 60000, nullptr);
  RunOdds("odds_10v10_lanes4", 10, 20000, "4 lanes");
  return 0;
}
