/*
 * Turns UTF-8 bytes into code points and builds the Russian and English phrases that name classes
 * and fighters. The length, prefix, name and control-character checks all walk their text through
 * DecodeOne, which moves the index only on success, so each loop either advances or returns at
 * once. DecodeOne reads its first byte unchecked, so a caller must keep the index below the text's
 * size.
 */
#include "text.h"

#include <algorithm>

#include "fighter.h"

namespace tarvela {

namespace {

// Decodes one code point starting at text[i]; advances i past it. Returns
// -1 on any malformed sequence.
std::int32_t DecodeOne(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  std::int32_t cp = 0;
  std::int32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  // The last continuation byte sits at i + extra: a three-byte lead at 4 in a 6-byte text needs
  // byte 6, so it is refused before any read past the end.
  if (i + static_cast<std::size_t>(extra) >= text.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // `min` refuses overlong forms: C1 BF decodes to 0x7F, below the 0x80 a two-byte form must
  // reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += extra + 1;
  return cp;
}

}  // namespace

std::string JoinedNames(std::span<const std::string_view> names, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // `last` replaces the comma only before the final name, so a single name gets neither.
    if (i > 0) text += i + 1 == names.size() ? last : ", ";
    text += names[i];
  }
  return text;
}

std::string ClassChoices() { return JoinedNames(ClassNames, " или "); }

std::string EnglishClassChoices() { return JoinedNames(EnglishClassNames); }

bool HasLatinLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::optional<std::size_t> Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    if (DecodeOne(text, i) < 0) return std::nullopt;
  }
  return count;
}

std::size_t Utf8ValidPrefix(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (DecodeOne(text, i) < 0) return start;
  }
  return text.size();
}

TNameProblem CheckName(std::string_view name) {
  std::size_t count = 0;
  bool control = false;
  for (std::size_t i = 0; i < name.size(); ++count) {
    const std::int32_t cp = DecodeOne(name, i);
    if (cp < 0) return TNameProblem::InvalidUtf8;
    // Only noted, so that a malformed sequence later on, or excess length, is reported ahead of
    // it.
    if (IsControlChar(static_cast<std::uint32_t>(cp))) control = true;
  }
  if (count > static_cast<std::size_t>(MaxNameLength)) return TNameProblem::TooLong;
  return control ? TNameProblem::ControlChar : TNameProblem::None;
}

std::optional<std::uint32_t> FirstControlChar(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::int32_t cp = DecodeOne(text, i);
    // Nothing is also the answer for malformed text, unless a refused character came before the
    // bad bytes.
    if (cp < 0) return std::nullopt;
    if (IsControlChar(static_cast<std::uint32_t>(cp))) return static_cast<std::uint32_t>(cp);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> DecodeUtf8(std::string_view text, std::size_t& i) {
  if (i >= text.size()) return std::nullopt;
  const std::int32_t cp = DecodeOne(text, i);
  if (cp < 0) return std::nullopt;
  return static_cast<std::uint32_t>(cp);
}

std::string RosterLine(std::string_view name, std::int32_t classIndex, std::int32_t level) {
  std::string line;
  line.reserve(name.size() + 48);
  line += name;
  line += " - ";
  line += ClassNames.at(static_cast<std::size_t>(classIndex));
  line += ' ';
  if (level == 0) {
    line += BeyondCategory;
  } else {
    // Indexed by the level itself; entry 0 is never read here, since level 0 took the other
    // branch.
    line += LevelNames.at(static_cast<std::size_t>(level));
    line += " уровня";
  }
  return line;
}

}  // namespace tarvela
