/*
 * Builds the text of refusals. Quote walks a value character by character, copying what is
 * readable and escaping the rest; CharacterCode names a single code point, and AsSentence raises
 * the first letter by editing its UTF-8 bytes in place.
 */
#include "input_error.h"

#include <cstdio>

#include "engine/text.h"

namespace tarvela {

namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += Hex[byte >> 4];
  out += Hex[byte & 0x0F];
}

void AppendCodePointEscape(std::string& out, std::uint32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(cp));
  out += text;
}

}  // namespace

std::string CharacterCode(std::uint32_t cp) {
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

std::string Quote(std::string_view value, std::size_t maxChars) {
  std::string out = "«";
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < value.size()) {
    // Tested before the next character is read, so a value of exactly `maxChars` characters gets
    // no ellipsis. An escape counts as one character.
    if (chars == maxChars) {
      out += "…";
      break;
    }
    const auto byte = static_cast<unsigned char>(value[i]);
    std::size_t next = i;
    // Decoding moves `next`, not `i`, so after a bad byte the loop can step over that byte alone
    // and try again at the following one.
    const std::optional<std::uint32_t> cp = DecodeUtf8(value, next);
    if (!cp || *cp < 0x80) {
      if (!cp || IsControlChar(*cp)) {
        AppendByteEscape(out, byte);
      } else {
        out += value[i];
      }
      ++i;
    } else if (IsControlChar(*cp)) {
      // C1 controls and the line separators, by their code point.
      AppendCodePointEscape(out, *cp);
      i = next;
    } else {
      out += value.substr(i, next - i);
      i = next;
    }
    ++chars;
  }
  out += "»";
  return out;
}

std::string AsSentence(std::string text) {
  if (text.empty()) return text;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= 'a' && first <= 'z') {
    text[0] = static_cast<char>(first - 0x20);
    return text;
  }
  if (text.size() < 2) return text;
  // In UTF-8: а to п are D0 B0..BF, р to я D1 80..8F, ё D1 91; their
  // capitals А to Я D0 90..AF, Ё D0 81.
  const auto second = static_cast<unsigned char>(text[1]);
  if (first == 0xD0 && second >= 0xB0 && second <= 0xBF) {
    text[1] = static_cast<char>(second - 0x20);
  } else if (first == 0xD1 && second >= 0x80 && second <= 0x8F) {
    // The capitals of р to я sit under the other lead byte: р, D1 80, becomes Р, D0 A0.
    text[0] = static_cast<char>(0xD0);
    text[1] = static_cast<char>(second + 0x20);
  } else if (first == 0xD1 && second == 0x91) {
    text[0] = static_cast<char>(0xD0);
    text[1] = static_cast<char>(0x81);
  }
  return text;
}

}  // namespace tarvela
