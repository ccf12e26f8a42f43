#pragma once

// Text helpers shared by the window and the command line: the length of a
// UTF-8 text, checking a fighter's name, the line that lists a fighter in a
// roster, the battle's line builder, and appending a level phrase or an
// integer to a line.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fighter.h"
#include "force_inline.h"

namespace tarvela {

// The number of code points in a UTF-8 text, or nothing when the text is
// not valid UTF-8 (stray or truncated sequences, overlong forms, surrogates,
// values past U+10FFFF).
std::optional<std::size_t> Utf8Length(std::string_view text);
// The offset of the first byte that starts no valid UTF-8 character, or the
// text's size when it is all valid.
std::size_t Utf8ValidPrefix(std::string_view text);

// The characters a name may not hold, because a terminal, a line splitter
// or the text's layout reads them as something other than a letter: the
// C0 controls U+0000 to U+001F, DEL U+007F, the C1 controls U+0080 to
// U+009F (U+0085 is a line break, U+009B a terminal's CSI), and the line
// and paragraph separators U+2028 and U+2029, each of which would break a
// battle's one-line-per-event text or let a name steer the terminal; and
// the invisible controls of writing direction (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), with which a name would show
// reversed and turn the rest of its line around, and the invisible
// characters with no use in a name (U+200B, U+2060 to U+2064, U+FEFF),
// with which two names that look the same would differ. The zero-width
// joiners U+200C and U+200D stay: emoji and some scripts are written with
// them.
constexpr bool IsControlChar(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0x061C ||
         cp == 0x200B || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

enum class TNameProblem {
  None,
  InvalidUtf8,
  TooLong,      // more than MaxNameLength characters
  ControlChar,  // a character IsControlChar refuses
};

// What, if anything, keeps a text from being a fighter's name: the one
// name rule of the program, for the command line, the roster files and the
// window alike. A TFighter itself refuses only InvalidUtf8 and TooLong.
TNameProblem CheckName(std::string_view name);

// The first character of a valid UTF-8 text that IsControlChar refuses,
// or nothing; for messages that name it.
std::optional<std::uint32_t> FirstControlChar(std::string_view text);

// Decodes the well-formed UTF-8 character at text[i] and moves i past it;
// returns nothing, leaving i as it was, at a malformed sequence.
std::optional<std::uint32_t> DecodeUtf8(std::string_view text, std::size_t& i);

// The names in order, as a sentence lists them: ", " between them and
// `last` before the last one («маг, боец или вампир» with " или ").
std::string JoinedNames(std::span<const std::string_view> names, std::string_view last = ", ");
// The classes as a message offers them, from the table of classes:
// «маг, боец или вампир», and in English «mage, fighter, vampire».
std::string ClassChoices();
std::string EnglishClassChoices();

// Whether the text holds a letter of the Latin alphabet.
bool HasLatinLetter(std::string_view text);

// The line that lists a fighter in its side's roster box:
// «Альфа - маг вне категорий», «Бета - боец 3 уровня».
std::string RosterLine(std::string_view name, std::int32_t classIndex, std::int32_t level);

// A line built in a buffer of its own, as the battle builds each line of
// its text: no allocation, and the length of every piece known where it is
// appended, so that a constant piece is copied with a few plain moves and
// no call (a string's append is a library call for every piece, and in
// WebAssembly the copy behind it is one more). Nothing it does can throw,
// so a battle's turn calls it as plainly as any arithmetic. The battle's
// capacity holds its longest line; a piece that would run past the
// capacity anyway is cut where the buffer ends, never written beyond it.
template <std::size_t Capacity>
class TLineBuilder {
 public:
  TARVELA_FORCE_INLINE TLineBuilder& operator+=(std::string_view piece) noexcept {
    char* to = bytes_.data() + size_;
    const std::size_t room = Capacity - size_;
    if (piece.size() <= room) [[likely]] {
      // The piece's own length, which is a constant for a literal.
      Copy(to, piece.data(), piece.size());
      size_ += piece.size();
    } else {
      std::memcpy(to, piece.data(), room);
      size_ = Capacity;
    }
    return *this;
  }
  TARVELA_FORCE_INLINE TLineBuilder& operator+=(char c) noexcept {
    return *this += std::string_view(&c, 1);
  }
  // The line made of `piece` alone.
  TARVELA_FORCE_INLINE TLineBuilder& operator=(std::string_view piece) noexcept {
    size_ = 0;
    return *this += piece;
  }

  std::string_view View() const noexcept { return {bytes_.data(), size_}; }

 private:
  // A copy of n bytes: in words of 8 bytes, the last one overlapping the
  // one before it, and within both the piece and the buffer. A constant n
  // becomes a few moves; a name's copy stays in the caller's loop, where a
  // call of the C library's memcpy would, in WebAssembly, copy a name that
  // starts out of step with its place in the line one byte at a time.
  TARVELA_FORCE_INLINE static void Copy(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  std::array<char, Capacity> bytes_{};
  std::size_t size_ = 0;
};

// Appends a signed integer in decimal, to a std::string or a TLineBuilder.
template <class TLine>
void AppendInt(TLine& out, std::int32_t value) noexcept(noexcept(out += std::string_view())) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out += std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

// The level phrase: "вне категорий" for level 0, otherwise the level in
// decimal followed by `numberSuffix` (" уровня", or " уровня " where a text
// wants a blank before what follows).
template <class TLine>
void AppendLevelPhrase(
    TLine& out, std::int32_t level,
    std::string_view numberSuffix = " уровня") noexcept(noexcept(out += std::string_view())) {
  if (level == 0) {
    out += BeyondCategory;
  } else {
    AppendInt(out, level);
    out += numberSuffix;
  }
}

}  // namespace tarvela
