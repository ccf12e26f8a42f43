#include "input_error.h"

#include "engine/text.h"

namespace tarvela {

namespace {

// The length in bytes of the well-formed UTF-8 character at the start of
// `text`, or 0 when it does not start with one.
std::size_t CharLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  if (length > text.size()) return 0;
  const auto count = Utf8Length(text.substr(0, length));
  return count == 1u ? length : 0;
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += Hex[byte >> 4];
  out += Hex[byte & 0x0F];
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
    const std::size_t length = CharLength(value.substr(i));
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      AppendByteEscape(out, byte);
      ++i;
    } else {
      out += value.substr(i, length);
      i += length;
    }
    ++chars;
  }
  out += "»";
  return out;
}

}  // namespace tarvela
