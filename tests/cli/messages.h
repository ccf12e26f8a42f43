#pragma once

// Checks shared by the command-line tests on the wording of refusals.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tarvela::cli::testing {

// A refusal is one line, and none of a library's English words (the JSON
// parser's) reach the user.
inline ::testing::AssertionResult IsRussianLine(std::string_view message) {
  if (message.find('\n') != std::string_view::npos) {
    return ::testing::AssertionFailure() << "more than one line: " << message;
  }
  std::string lower(message);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view word : {"expected", "argument", "required", "convert", "missing", "least",
                                "most", "following", "error", "parse", "syntax", "invalid"}) {
    if (lower.find(word) != std::string::npos) {
      return ::testing::AssertionFailure() << "English word '" << word << "' in: " << message;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tarvela::cli::testing
