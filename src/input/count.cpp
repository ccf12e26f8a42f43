/*
 * Turns typed digits into bounded 64-bit numbers. ReadCount does the conversion and the range
 * check; the other two functions rely on it, one after stripping the separators from grouped
 * digits, the other turning its empty answer into an exception with a message. An empty result
 * covers bad form and bad range alike, so ParseCount looks at the text again to tell them apart.
 */
#include "count.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "input/input_error.h"

namespace tarvela {

namespace {

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::uint64_t> ReadCount(std::string_view text, std::uint64_t low,
                                       std::uint64_t high) {
  if (!Digits(text)) return std::nullopt;
  std::uint64_t value = 0;
  // A value past 64 bits comes back as an error status, so it is refused like one above `high`.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> ReadGroupedCount(std::string_view text, std::uint64_t low,
                                              std::uint64_t high) {
  static constexpr std::string_view Separators[] = {" ", "\u00A0", "\u202F", "\u2009"};
  std::string digits;
  std::size_t group = 0;  // digits since the last separator
  bool parted = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits += text[i++];
      ++group;
      continue;
    }
    const auto separator =
        std::find_if(std::begin(Separators), std::end(Separators),
                     [&](std::string_view s) { return text.substr(i).starts_with(s); });
    // The first group holds one to three digits, every later one three.
    if (separator == std::end(Separators) || group == 0 || group > 3 || (parted && group != 3)) {
      return std::nullopt;
    }
    parted = true;
    group = 0;
    i += separator->size();
  }
  // Catches a last group cut short: "10 00" ends with two digits, "10 " with none.
  if (parted && group != 3) return std::nullopt;
  return ReadCount(digits, low, high);
}

std::uint64_t ParseCount(std::string_view text, std::uint64_t low, std::uint64_t high,
                         std::string_view expected) {
  if (const auto value = ReadCount(text, low, high)) return *value;
  // "-5" counts as a number and is reported out of range, while "-" alone has no digits and does
  // not.
  const bool number = Digits(text) || (text.starts_with('-') && Digits(text.substr(1)));
  throw TInputError(Quote(text) + (number ? " — вне диапазона" : " — не число") + "; ожидается " +
                    std::string(expected));
}

}  // namespace tarvela
