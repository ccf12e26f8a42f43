#pragma once

// Text helpers shared by the window and the command line: the length of a
// UTF-8 text, checking a fighter's name, the line that lists a fighter in a
// roster, and appending a level phrase or an integer to a line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvela {

// The number of code points in a UTF-8 text, or nothing when the text is
// not valid UTF-8 (stray or truncated sequences, overlong forms, surrogates,
// values past U+10FFFF).
std::optional<std::size_t> Utf8Length(std::string_view text);

enum class TNameProblem {
  None,
  InvalidUtf8,
  TooLong,       // more than MaxNameLength characters
  ControlChar,   // U+0000 to U+001F or U+007F
};

// What, if anything, keeps a text from being a fighter's name. A TFighter
// itself refuses only InvalidUtf8 and TooLong; the command line refuses
// control characters too, which cannot be typed into the window's fields.
TNameProblem CheckName(std::string_view name);

// The line that lists a fighter in its side's roster box:
// «Альфа - маг вне категорий», «Бета - боец 3 уровня».
std::string RosterLine(std::string_view name, std::int32_t classIndex, std::int32_t level);

// The level phrase: "вне категорий" for level 0, otherwise the level in
// decimal followed by `numberSuffix` (" уровня", or " уровня " where a text
// wants a blank before what follows).
void AppendLevelPhrase(std::string& out, std::int32_t level,
                       std::string_view numberSuffix = " уровня");

// Appends a signed integer in decimal.
void AppendInt(std::string& out, std::int32_t value);

}  // namespace tarvela
