// The commands the program prints are read by a POSIX shell.

#include <unistd.h>

#include "shell_quote.h"

namespace tarvela {

std::string QuoteForShell(std::string_view word) { return ShellQuote(word); }

TCommandLength MeasureForShell(std::string_view command) {
  // The system's own figure; POSIX promises at least 4096 bytes.
  const long limit = sysconf(_SC_ARG_MAX);
  return {.Length = command.size(),
          .Limit = limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{4096},
          .InBytes = true};
}

}  // namespace tarvela
