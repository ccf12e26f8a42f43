// Battles per second on one core, the same battles wherever the program is
// built: the native build and the browser's (WebAssembly under node) run
// this same source, and `scripts/bench --web` sets their figures side by
// side from one run. Each case plays a fixed number of battles, seeds 0 to
// N - 1, and prints its rate with the sum of the battles' turns, which is
// the same on both builds when they play the same battles.
//
// Output: one line per case, "NAME BATTLES_PER_SECOND TURNS".

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/battle.h"
#include "engine/fighter.h"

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

void Run(const TCase& c) {
  TBattle battle;
  TLineList log;
  TLineList results;
  if (c.Narrated) {
    battle.SetOutputs(&log, &results);
  } else {
    battle.SetOutputs(nullptr, nullptr);
  }
  // Every class and level, on both sides.
  for (std::int32_t side = 0; side < 2; ++side) {
    for (int i = 0; i < c.PerSide; ++i) {
      battle.AddFighter(side,
                        TFighter("Боец " + std::to_string(i), (i + side) % tarvela::ClassCount,
                                 (i * 3 + side) % tarvela::LevelCount));
    }
  }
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

}  // namespace

int main() {
  const TCase cases[] = {
      {"1v1", 1, false, 400000},
      {"10v10", 10, false, 60000},
      {"10v10_narrated", 10, true, 20000},
  };
  for (const TCase& c : cases) Run(c);
  return 0;
}
