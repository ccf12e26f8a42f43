#pragma once

// What every mode writes the same way: its whole output to stdout at once,
// and the seed the clock chose to stderr.

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace tarvela::cli {

// Writes `text` to `out`, the program's stdout, and flushes it. Returns ExitOk, or ExitFailed
// after one line on `err` when it could not be written: «вывод не записан»,
// why when the system said (a full disk, a pipe whose reader has gone),
// and `lost` after it when something more than the text is lost with it.
int WriteOutput(std::ostream& out, std::ostream& err, std::string_view text,
                std::string_view lost = {});

// "tarvela-battles-cli: зерно S; повторить <what>: --seed S", on `err` and
// flushed, for a seed taken from the clock.
void AnnounceSeed(std::ostream& err, std::uint32_t seed, std::string_view what);

}  // namespace tarvela::cli
