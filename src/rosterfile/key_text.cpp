/*
 * Reads a battle key typed as text into a seed and a number of draws. ParseBattleKey splits the
 * text at the plus sign and hands each part to ReadNumber, which accepts plain decimal digits
 * within a bound. Text that doesn't fit ends in a TInputError quoting it and saying what was
 * expected.
 */
#include "key_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "rosterfile/input_error.h"

namespace tarvela {

namespace {

const std::string MaxSeedText = std::to_string(std::numeric_limits<std::uint32_t>::max());
// Must stay below MaxSeedText: strings at this level are built in the order they are written, and
// this one uses the other.
const std::string SeedExpected = "целое число от 0 до " + MaxSeedText;

const std::string& KeyExpected() {
  static const std::string text = "ключ битвы ЗЕРНО+ЧИСЛО: зерно от 0 до " + MaxSeedText +
                                  " и число выборок от 0 до " + std::to_string(MaxKeyDraws) +
                                  ", например 19962138+1234";
  return text;
}

// Refuses empty text, signs and spaces; leading zeros pass, so "007" reads as 7.
bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number the digits spell, when it is at most `high`.
bool ReadNumber(std::string_view text, std::uint64_t high, std::uint64_t& value) {
  if (!Digits(text)) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too many for 64 bits fail through `status`, smaller numbers above the bound through
  // `high`. `value` may have been written even on a false result.
  return status == std::errc() && end == text.data() + text.size() && value <= high;
}

}  // namespace

TBattleKey ParseBattleKey(std::string_view text) {
  constexpr std::uint64_t MaxSeed = std::numeric_limits<std::uint32_t>::max();
  // The first plus splits the text, so in "1+2+3" the second part is "2+3" and is refused.
  const auto plus = text.find('+');
  std::uint64_t seed = 0;
  if (plus == std::string_view::npos) {
    // A negative number is a number, only out of range.
    const bool number = Digits(text) || (text.starts_with('-') && Digits(text.substr(1)));
    if (!ReadNumber(text, MaxSeed, seed)) {
      // "-5" and "4294967296" are reported as out of range, "abc" and empty text as not a number.
      throw TInputError(Quote(text) + (number ? " — вне диапазона" : " — не число") +
                        "; ожидается " + std::string(SeedExpected));
    }
    // A seed alone means no draws, the same key as with "+0" after it. The bound checked above
    // keeps the cast from losing bits.
    return TBattleKey{static_cast<std::uint32_t>(seed), 0};
  }
  std::uint64_t draws = 0;
  if (!ReadNumber(text.substr(0, plus), MaxSeed, seed) ||
      !ReadNumber(text.substr(plus + 1), MaxKeyDraws, draws)) {
    throw TInputError(Quote(text) + " — не ключ битвы; ожидается " + KeyExpected());
  }
  return TBattleKey{static_cast<std::uint32_t>(seed), draws};
}

}  // namespace tarvela
