#pragma once

// The seed a run takes when none is given: the time of day in UTC, in
// milliseconds since midnight. Runs started at different moments play
// different battles; the date plays no part.

#include <chrono>
#include <cstdint>

namespace tarvela {

std::uint32_t TimeOfDaySeed(std::chrono::system_clock::time_point now);

inline std::uint32_t TimeOfDaySeed() { return TimeOfDaySeed(std::chrono::system_clock::now()); }

}  // namespace tarvela
