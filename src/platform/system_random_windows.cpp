/*
 * Fills the caller's span from Windows' preferred generator, piece by piece, and throws on a
 * failing status, so a return means every byte was written.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "system_random.h"

namespace tarvela {

void FillSystemRandom(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // One call takes a 32-bit count: 5 GiB goes as 4294967295 bytes, then 1073741825.
    const ULONG count = static_cast<ULONG>(
        std::min<std::size_t>(bytes.size() - filled, std::numeric_limits<ULONG>::max()));
    const NTSTATUS status =
        BCryptGenRandom(nullptr, bytes.data() + filled, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // An NTSTATUS has its top bit set on errors, hence negative; pieces already filled stay
    // written.
    if (status < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
      throw std::runtime_error(std::string("система не дала случайных байтов (BCryptGenRandom, ") +
                               code + ")");
    }
    filled += count;
  }
}

}  // namespace tarvela
