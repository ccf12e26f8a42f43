#pragma once

// Bad input and how it is worded. Every refusal is one line in Russian that
// names the bad value and says what was expected; the command line prints
// it on stderr, the window shows it in a warning box.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvela {

class TInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A user's value in «» for a message: C0 controls, DEL and bytes that are
// not UTF-8 are shown as \xNN, the other characters IsControlChar refuses
// (C1 controls, U+2028, U+2029, the invisible ones) as \uNNNN, so the
// message stays one readable line that steers no terminal and shows what
// it quotes, and
// a long value is cut after `maxChars` characters with "…" (file names
// are quoted whole).
std::string Quote(std::string_view value, std::size_t maxChars = 60);
inline std::string QuoteWhole(std::string_view value) {
  return Quote(value, std::string_view::npos);
}

// A character by its code, as refusals name one: "U+202E".
std::string CharacterCode(std::uint32_t cp);

// A refusal as a box shows it, a sentence of its own: a small Latin or
// Russian letter at its start made a capital. The command line's line,
// which follows the program's name, keeps its small letter.
std::string AsSentence(std::string text);

}  // namespace tarvela
