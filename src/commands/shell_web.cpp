// The commands the page prints are pasted into the shell of whatever
// system its user runs, which the page cannot know: a POSIX shell, and the
// smaller of the usual limits on a program's arguments, macOS's 1 MiB
// (Linux's is 2 MiB at its usual stack size).

#include "shell_quote.h"

namespace tarvela {

std::string QuoteForShell(std::string_view word) { return ShellQuote(word); }

TCommandLength MeasureForShell(std::string_view command) {
  return {.Length = command.size(), .Limit = std::size_t{1} << 20, .InBytes = true};
}

}  // namespace tarvela
