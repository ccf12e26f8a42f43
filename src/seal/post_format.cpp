/*
 * Turns a format name typed by a user into its enum value by comparing it with three fixed names
 * in turn; any other text ends in a TInputError that quotes it.
 */
#include "post_format.h"

#include <algorithm>
#include <string>

#include "input/input_error.h"

namespace tarvela {

namespace {

// Whether `text` is `name`, written in small letters, in either case.
bool IsNamed(std::string_view text, std::string_view name) {
  // Given both ends of both ranges, std::equal also compares lengths, so "mark" or an empty text
  // matches no name.
  return std::equal(text.begin(), text.end(), name.begin(), name.end(), [](char c, char n) {
    return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == n;
  });
}

}  // namespace

TPostFormat ParsePostFormat(std::string_view text) {
  if (IsNamed(text, "plain")) return TPostFormat::Plain;
  if (IsNamed(text, "bbcode")) return TPostFormat::BBCode;
  if (IsNamed(text, "markdown")) return TPostFormat::Markdown;
  throw TInputError(Quote(text) +
                    " — не формат поста; ожидается plain (простой текст), bbcode (форум) или "
                    "markdown (чат)");
}

}  // namespace tarvela
