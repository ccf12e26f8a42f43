#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "system_random.h"

namespace tarvela {

// getrandom(2) blocks only until the kernel's pool has been seeded once,
// early in a boot; a signal may cut a long read short or stop it before it
// starts.
void FillSystemRandom(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("система не дала случайных байтов (getrandom, ошибка " +
                               std::to_string(errno) + ")");
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace tarvela
