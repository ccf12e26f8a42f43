#include <emscripten/val.h>

#include "arguments.h"
#include "utf16.h"

namespace tarvela {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes as the bytes they stand for; a '%' that starts none stays.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// In a browser the page's address fragment holds the options, since
// nothing after '#' reaches a server: "#seed=42&a=Альфа:маг:1" is the
// command line "--seed=42 -a Альфа:маг:1", a one-letter name a short
// option, each value percent-encoded UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments{argc > 0 ? std::string(argv[0]) : std::string()};
  const emscripten::val hash = emscripten::val::global("location")["hash"];
  std::string fragment = hash.isString() ? Utf8(hash.as<std::u16string>()) : std::string();
  if (fragment.starts_with("#")) fragment.erase(0, 1);
  std::size_t start = 0;
  while (start < fragment.size()) {
    std::size_t end = fragment.find('&', start);
    if (end == std::string::npos) end = fragment.size();
    const std::string_view piece = std::string_view(fragment).substr(start, end - start);
    if (piece.find('=') == 1) {
      arguments.push_back("-" + std::string(piece.substr(0, 1)));
      arguments.push_back(PercentDecoded(piece.substr(2)));
    } else if (!piece.empty()) {
      arguments.push_back("--" + PercentDecoded(piece));
    }
    start = end + 1;
  }
  return arguments;
}

}  // namespace tarvela
