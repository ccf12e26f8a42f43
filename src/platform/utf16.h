#pragma once

// UTF-16, the text of Windows' own functions, of Qt and of the page in a
// browser, beside the program's UTF-8: the one conversion between them, for
// the window's backends and the command line alike. Each unit is one UTF-16
// code unit: char16_t, as Qt and the page keep them, or wchar_t, as Windows
// does.
//
// A lone surrogate (half of a pair, without the other half) is no
// character and has no UTF-8. On its way to UTF-8 it is written as its own
// three bytes (0xED 0xA0 0x80 to 0xED 0xBF 0xBF), which are no UTF-8
// either: every check of the program that reads UTF-8 stops at them, so a
// text that holds one comes back as it stands, to be refused by name, and
// is never quietly changed (a U+FFFD or a '?' in its place would let a
// pasted name or a typed argument through altered). On the way to UTF-16,
// each byte that starts no character, those three included, becomes
// U+FFFD: what the program shows is its own text, always UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvela {

namespace detail {

template <class TUnit>
std::string Utf8Of(std::basic_string_view<TUnit> utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = static_cast<char16_t>(utf16[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size()) {
      const char32_t low = static_cast<char16_t>(utf16[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // A lone surrogate too.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The code point of the UTF-8 character at text[i], moving i past it; a
// byte that starts none is U+FFFD, and i moves past that byte alone.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  }
  bool whole = length > 0 && i + length <= text.size();
  for (std::size_t k = 1; whole && k < length; ++k) {
    whole = (byte(i + k) & 0xC0) == 0x80;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (!whole || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return c;
}

}  // namespace detail

// UTF-16 as UTF-8, a lone surrogate as its own three bytes.
inline std::string Utf8(std::u16string_view utf16) { return detail::Utf8Of(utf16); }
inline std::string Utf8(std::wstring_view utf16) { return detail::Utf8Of(utf16); }

// UTF-8 as UTF-16 (wchar_t for Windows' functions unless asked otherwise),
// each byte that starts no character as U+FFFD.
template <class TUnit = wchar_t>
std::basic_string<TUnit> Utf16(std::string_view utf8) {
  std::basic_string<TUnit> out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = detail::NextCodePoint(utf8, i);
    if (c < 0x10000) {
      out.push_back(static_cast<TUnit>(c));
    } else {
      out.push_back(static_cast<TUnit>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<TUnit>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace tarvela
