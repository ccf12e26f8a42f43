#pragma once

// What every report is written with, the same in the window and on the
// command line: a battle as the command line prints it, and numbers and
// durations as Russian writes them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvela {

// The sides as the reports name them, by side (SideAttackers,
// SideDefenders): in Russian, and as the JSON reports' keys.
inline constexpr std::string_view SideTitles[2] = {"Атакующие", "Защищающиеся"};
inline constexpr std::string_view SideKeys[2] = {"attackers", "defenders"};

// The log lines, one empty line, the results lines; each line ends with a
// newline.
std::string BattleText(const std::vector<std::string>& log,
                       const std::vector<std::string>& results);

// A number with `digits` decimals and a decimal comma.
std::string Decimal(double value, int digits);
// A rate of 0 to 1 as "12,34 %".
std::string Percent(double rate);
// A count in groups of three digits: 7529536 as "7 529 536".
std::string Grouped(std::size_t value);
// A time left, rounded up to whole seconds: "h:mm:ss", or "m:ss" under an
// hour.
std::string Clock(double seconds);

}  // namespace tarvela
