#pragma once

// What every mode writes the same way: its whole output to stdout at once,
// and the seed the clock chose to stderr.

#include <chrono>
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

// How long the report of a run that catches the stop signals may still
// take to write once a stop signal has come, before the write or during
// it: a reader that takes no more by then loses the rest.
inline constexpr std::chrono::milliseconds StopGrace{500};

// WriteOutput for a run that catches the stop signals (TInterruptGuard),
// whose report may meet a reader that has stopped reading without going
// away: a stop signal then ends the program within StopGrace whatever it
// is writing, after one line on `err` that says so (with `lost` after
// it), with ExitInterrupted of the first signal. A reader that reads gets
// the whole text, whatever signals come.
int WriteStoppableOutput(std::ostream& out, std::ostream& err, std::string_view text,
                         std::string_view lost = {});

// "tarvela-battles-cli: зерно S; повторить <what>: --seed S", on `err` and
// flushed, for a seed taken from the clock.
void AnnounceSeed(std::ostream& err, std::uint32_t seed, std::string_view what);

}  // namespace tarvela::cli
