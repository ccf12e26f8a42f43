#pragma once

// The battle's source of chance. This is a stable contract, because a seed
// replays a battle: the sequence of std::mt19937 constructed with the
// 32-bit seed, and each raw draw is the generator's next output shifted
// right by one, a uniform 31-bit value (0 to 2147483647). The same seed and
// rosters play the same battle in every version on every machine. The
// sequence comes from the program's own MT19937, which produces it at a
// fraction of std::mt19937's cost (mersenne_twister.h).

#include <cstdint>

#include "mersenne_twister.h"

namespace tarvela {

class TRandom {
 public:
  explicit TRandom(std::uint32_t seed = 0) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.Seed(seed); }

  std::int32_t Raw() { return static_cast<std::int32_t>(engine_() >> 1); }

  // Skips the next n draws, as n calls of Raw would.
  void Discard(std::uint64_t n) { engine_.Discard(n); }

  // The generator, for reading the next draws from its buffer at once:
  // each output there shifted right by one is a raw draw.
  TMersenneTwister& Engine() { return engine_; }

 private:
  TMersenneTwister engine_;
};

}  // namespace tarvela
