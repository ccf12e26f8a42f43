/*
 * Turns values into the text the reports show. BattleText joins ready-made lines, while the number
 * functions each build a new string from their argument alone and share no state, so they may be
 * called in any order. Percent goes through Decimal and so gets its comma there.
 */
#include "report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarvela {

std::string BattleText(const std::vector<std::string>& log,
                       const std::vector<std::string>& results) {
  std::string text;
  for (const std::string& line : log) text.append(line).append("\n");
  text += '\n';
  for (const std::string& line : results) text.append(line).append("\n");
  return text;
}

std::string Decimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', ',');
  return result;
}

std::string Percent(double rate) { return Decimal(rate * 100.0, 2) + " %"; }

// A space goes before a digit when the digits left, itself included, are a multiple of three:
// 12345 gets one at index 2, where three remain, giving "12 345". The test i > 0 keeps 123456 from
// starting with a space.
std::string Grouped(std::size_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string Clock(double seconds) {
  // A negative time counts as zero. Rounding comes before the choice of form, so 3599.5 becomes
  // 3600 and prints as "1:00:00", not "60:00".
  const auto total = static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds)));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                  static_cast<long long>(total % 60));
  }
  return text;
}

}  // namespace tarvela
