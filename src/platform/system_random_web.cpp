#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "system_random.h"

// The Web Crypto API's source, which pages, workers and node all have; it
// fills at most 65536 bytes a call. 0 when there is none to ask.
// clang-format off
EM_JS(int, tarvela_fill_system_random, (std::uint8_t* bytes, std::size_t size), {
  if (typeof crypto === "undefined" || !crypto.getRandomValues) return 0;
  for (let done = 0; done < size; done += 65536) {
    const end = Math.min(size, done + 65536);
    crypto.getRandomValues(HEAPU8.subarray(bytes + done, bytes + end));
  }
  return 1;
});
// clang-format on

namespace tarvela {

void FillSystemRandom(std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (!tarvela_fill_system_random(bytes.data(), bytes.size())) {
    throw std::runtime_error(
        "система не дала случайных байтов: браузер не знает crypto.getRandomValues");
  }
}

}  // namespace tarvela
