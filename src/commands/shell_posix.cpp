// The commands the program prints are read by a POSIX shell.

#include "shell_quote.h"

namespace tarvela {

std::string QuoteForShell(std::string_view word) { return ShellQuote(word); }

}  // namespace tarvela
