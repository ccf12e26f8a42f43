#pragma once

// Whole numbers as the user types them: the command line's --seed, --odds
// and --jobs, a battle key's two halves and the odds window's fields, all
// read the same way.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvela {

// The number, when `text` is decimal digits alone (no sign, blank or
// fraction) and spells a value from `low` to `high`.
std::optional<std::uint64_t> ReadCount(std::string_view text, std::uint64_t low,
                                       std::uint64_t high);

// ReadCount, also of digits in groups of three as Russians write them,
// parted by a blank, a no-break space (U+00A0), a narrow no-break space
// (U+202F) or a thin space (U+2009): "10 000", "1 234 567".
std::optional<std::uint64_t> ReadGroupedCount(std::string_view text, std::uint64_t low,
                                              std::uint64_t high);

// ReadCount, or a TInputError naming the text, what is wrong with it (not a
// number, or out of range: a negative number is a number, only out of
// range) and `expected`: "«12x» — не число; ожидается EXPECTED".
std::uint64_t ParseCount(std::string_view text, std::uint64_t low, std::uint64_t high,
                         std::string_view expected);

}  // namespace tarvela
