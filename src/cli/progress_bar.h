#pragma once

// The progress bar of a long run on a terminal's or console's stderr:
// «[####....] 42,5 %, 81234 битв/с, осталось 0:12», for the battles of
// --odds and the states of --exact alike.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarvela::cli {

// The bar's line for `done` of `total` after `seconds`, fitted into a
// terminal `columns` wide (the last column is left free, so that it never
// wraps): as much of «[####....] 42,5 %, 81234 битв/с, осталось 0:12» as
// fits, or nothing; `rate` names the speed's unit. Neither the share nor
// the bar is rounded up: a run not finished never shows 100 %.
std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds, int columns,
                         std::string_view rate = "битв/с");

// Drawn only when stderr is a terminal or console, from `delay` seconds on,
// fitted to its width, redrawn in place with a carriage return and blanks
// over what is left of the last line, wiped at the end. No escape
// sequences: a dumb terminal prints them, and a Windows console shows them
// as text unless it has been told otherwise and knows how.
class TProgressBar {
 public:
  struct TSetting {
    bool OnTerminal = false;
    int (*Columns)() = nullptr;  // the terminal's width now, 0 unknown
    double Delay = 0.5;          // seconds before the bar shows
    std::string_view Rate = "битв/с";
  };

  TProgressBar(std::ostream& err, const TSetting& setting, std::uint64_t total);

  void Show(std::uint64_t done);
  // The same, with the total learnt as the run goes.
  void Show(std::uint64_t done, std::uint64_t total) {
    total_ = total;
    Show(done);
  }
  void Wipe() { Draw({}); }

 private:
  static constexpr int DefaultColumns = 80;

  void Draw(const std::string& line);

  std::ostream& err_;
  TSetting setting_;
  std::uint64_t total_;
  std::chrono::steady_clock::time_point start_;
  std::size_t drawnWidth_ = 0;
};

}  // namespace tarvela::cli
