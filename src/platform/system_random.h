#pragma once

// Bytes from the system's cryptographic random source, for what nobody may
// guess or choose, a sealed battle's secret: getrandom on Linux,
// BCryptGenRandom on Windows, crypto.getRandomValues in a browser, one file
// per platform (system_random_posix.cpp, system_random_windows.cpp,
// system_random_web.cpp). Never the battles' generator, whose every draw
// follows from its seed.

#include <cstdint>
#include <span>

namespace tarvela {

// Fills `bytes`. Throws std::runtime_error, saying so in Russian, when the
// system gives none.
void FillSystemRandom(std::span<std::uint8_t> bytes);

}  // namespace tarvela
