// The commands the program prints are pasted into cmd.exe.

#include "shell_quote.h"

namespace tarvela {

std::string QuoteForShell(std::string_view word) { return CmdQuote(word); }

}  // namespace tarvela
