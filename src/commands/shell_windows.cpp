// The commands the program prints are pasted into cmd.exe.

#include "platform/utf16.h"
#include "shell_quote.h"

namespace tarvela {

std::string QuoteForShell(std::string_view word) { return CmdQuote(word); }

TCommandLength MeasureForShell(std::string_view command) {
  // cmd.exe takes a line of at most 8191 characters, its own end included.
  return {.Length = Utf16<char16_t>(command).size(), .Limit = 8191, .InBytes = false};
}

}  // namespace tarvela
