#pragma once

// What every refusal of bad input must look like: one line of valid UTF-8.
// Anything else, or an exception other than a refusal, stops the fuzzer.

#include <cstdlib>
#include <string_view>

#include "engine/text.h"

namespace tarvela::fuzz {

inline void CheckRefusal(std::string_view message) {
  if (message.empty() || message.find('\n') != std::string_view::npos || !Utf8Length(message)) {
    std::abort();
  }
}

}  // namespace tarvela::fuzz
