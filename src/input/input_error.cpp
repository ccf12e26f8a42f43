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

std::string Quote(std::string_view value, std::size_t maxChars) {
  std::string out = "«";
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < value.size()) {
    if (chars == maxChars) {
      out += "…";
      break;
    }
    const auto byte = static_cast<unsigned char>(value[i]);
    std::size_t next = i;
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

}  // namespace tarvela
