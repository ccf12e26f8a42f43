#pragma once

// Bad input and how the command line words it. Every refusal is one line
// in Russian that names the bad value and says what was expected; the
// program prints it on stderr, writes nothing on stdout and exits with
// ExitBadInput.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvela::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitOutputFailed = 1;
inline constexpr int ExitBadInput = 2;
// An odds run stopped by Ctrl-C, after printing what it had counted.
inline constexpr int ExitInterrupted = 130;

class TInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A user's value in «» for a message: control characters and bytes that are
// not UTF-8 are shown as \xNN, so the message stays one readable line, and
// a long value is cut after `maxChars` characters with "…" (file names
// are quoted whole).
std::string Quote(std::string_view value, std::size_t maxChars = 60);
inline std::string QuoteWhole(std::string_view value) {
  return Quote(value, std::string_view::npos);
}

}  // namespace tarvela::cli
