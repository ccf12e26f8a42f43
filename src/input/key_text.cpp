/*
 * Turns typed text into a battle key. The first '+' decides the form: without one the text is a
 * bare seed and ParseCount words any refusal; with one, both halves go through ReadCount and a bad
 * half refuses the whole text.
 */
#include "key_text.h"

#include <limits>
#include <string>

#include "input/count.h"
#include "input/input_error.h"

namespace tarvela {

namespace {

constexpr std::uint64_t MaxSeed = std::numeric_limits<std::uint32_t>::max();
const std::string MaxSeedText = std::to_string(MaxSeed);
// Must stay below MaxSeedText: globals in one file are initialized in order of definition.
const std::string SeedExpected = "целое число от 0 до " + MaxSeedText;

const std::string& KeyExpected() {
  static const std::string text = "ключ битвы ЗЕРНО+ЧИСЛО: зерно от 0 до " + MaxSeedText +
                                  " и число выборок от 0 до " + std::to_string(MaxKeyDraws) +
                                  ", например 19962138+1234";
  return text;
}

}  // namespace

TBattleKey ParseBattleKey(std::string_view text) {
  const auto plus = text.find('+');
  if (plus == std::string_view::npos) {
    return TBattleKey{static_cast<std::uint32_t>(ParseCount(text, 0, MaxSeed, SeedExpected)), 0};
  }
  const auto seed = ReadCount(text.substr(0, plus), 0, MaxSeed);
  // Splitting at the first '+' leaves "2+3" here for "1+2+3", which is refused as not all digits.
  const auto draws = ReadCount(text.substr(plus + 1), 0, MaxKeyDraws);
  if (!seed || !draws) {
    throw TInputError(Quote(text) + " — не ключ битвы; ожидается " + KeyExpected());
  }
  return TBattleKey{static_cast<std::uint32_t>(*seed), *draws};
}

}  // namespace tarvela
