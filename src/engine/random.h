#pragma once

// The battle's source of chance. This is a stable contract, because a seed
// replays a battle: std::mt19937 constructed with the 32-bit seed, and each
// raw draw is the generator's next output shifted right by one, a uniform
// 31-bit value (0 to 2147483647). The same seed and rosters play the same
// battle in every version on every machine.

#include <cstdint>
#include <random>

namespace tarvela {

class TRandom {
 public:
  explicit TRandom(std::uint32_t seed = 0) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }

  std::int32_t Raw() { return static_cast<std::int32_t>(engine_() >> 1); }

 private:
  std::mt19937 engine_;
};

}  // namespace tarvela
