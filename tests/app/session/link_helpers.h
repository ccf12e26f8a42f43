#pragma once

// What the link tests build their links and their expected commands from.

#include <string>
#include <string_view>
#include <vector>

#include "commands/shell_quote.h"
#include "engine/fighter.h"

namespace link_tests {

// `text` with every `from` replaced by `to`: a link as a forum mangles it.
inline std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The fighters as the command line's -a or -d values.
inline std::vector<std::string> Arguments(const std::vector<tarvela::TFighter>& fighters) {
  std::vector<std::string> words;
  for (const tarvela::TFighter& fighter : fighters) {
    words.push_back(tarvela::FighterArgument(fighter));
  }
  return words;
}

}  // namespace link_tests
