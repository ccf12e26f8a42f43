#pragma once

// Small builders of test input shared by the engine's and the command
// line's tests: long texts, roster-file entries and argument lists.

#include <string>
#include <string_view>
#include <vector>

namespace tarvela::testing {

// `piece` written `times` times over: names at and past the length limit.
inline std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A fighter entry of a roster file; `level` is the JSON value as written
// (`1`, `"ВК"`, or something a roster must refuse).
inline std::string Entry(const std::string& name, const std::string& cls = "маг",
                         const std::string& level = "1") {
  return R"({"name": ")" + name + R"(", "class": ")" + cls + R"(", "level": )" + level + "}";
}

// An argument list with `more` appended.
inline std::vector<std::string> With(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

}  // namespace tarvela::testing
