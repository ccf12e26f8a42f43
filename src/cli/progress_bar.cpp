/*
 * Turns a count of finished work into one line of text and keeps that line in place on a stream.
 * Show decides whether anything is drawn, ProgressLine builds the fullest form that fits the
 * width, and Draw writes it over the previous one. The width of the last line drawn is carried
 * between calls, so a shorter line, or the empty one of Wipe, can blank out what it leaves
 * uncovered.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/text.h"
#include "reports/report_text.h"

namespace tarvela::cli {

std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds, int columns,
                         std::string_view rate) {
  if (total == 0) return {};
  // Without the clamp, a count past the total would make the unsigned `total - done` below wrap to
  // a huge time left.
  done = std::min(done, total);
  // Tenths of a percent and bar cells, both rounded down.
  const std::uint64_t permille = done * 1000 / total;
  // Right-aligned, so that the bar keeps its width as the share grows.
  std::string percent = std::to_string(permille / 10) + "," + std::to_string(permille % 10) + " %";
  if (percent.size() < 6) percent.insert(0, 6 - percent.size(), ' ');
  const double perSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  // The time left to the nearest second, so that the end is never «0:01».
  const std::string left =
      perSecond > 0
          ? "осталось " + Clock(std::floor(static_cast<double>(total - done) / perSecond + 0.5))
          : "осталось ?";
  const std::string speed =
      std::to_string(static_cast<std::uint64_t>(perSecond)) + " " + std::string(rate);
  const std::string tails[] = {" " + percent + ", " + speed + ", " + left,
                               " " + percent + ", " + left, " " + percent};
  const auto fits = static_cast<std::size_t>(std::max(columns - 1, 0));
  constexpr std::size_t MaxCells = 30;
  constexpr std::size_t MinCells = 10;
  // Fullest tail first: speed goes first, then the time left. With 425 of 1000 in 80 columns the
  // bar gets 30 cells, 425 * 30 / 1000 = 12 of them filled.
  for (const std::string& tail : tails) {
    // Counted in characters, since a Cyrillic letter takes two bytes but one column.
    const std::size_t tailWidth = Utf8Length(tail).value_or(tail.size());
    if (tailWidth + 2 + MinCells > fits) continue;
    const std::size_t cells = std::min(MaxCells, fits - tailWidth - 2);
    const auto filled = static_cast<std::size_t>(done * cells / total);
    std::string line = "[";
    line.append(filled, '#');
    line.append(cells - filled, '.');
    line += ']';
    return line + tail;
  }
  const std::string bare = percent.substr(percent.find_first_not_of(' '));
  return bare.size() <= fits ? bare : std::string();
}

TProgressBar::TProgressBar(std::ostream& err, const TSetting& setting, std::uint64_t total)
    : err_(err), setting_(setting), total_(total), start_(std::chrono::steady_clock::now()) {}

void TProgressBar::Show(std::uint64_t done) {
  if (!setting_.OnTerminal) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (elapsed < setting_.Delay || done >= total_) return;
  const int columns = setting_.Columns != nullptr ? setting_.Columns() : 0;
  Draw(ProgressLine(done, total_, elapsed, columns > 0 ? columns : DefaultColumns, setting_.Rate));
}

void TProgressBar::Draw(const std::string& line) {
  const std::size_t width = Utf8Length(line).value_or(line.size());
  if (width == 0 && drawnWidth_ == 0) return;
  std::string text = "\r" + line;
  // The second carriage return and copy leave the cursor at the end of the text, not after the
  // blanks.
  if (width < drawnWidth_) text += std::string(drawnWidth_ - width, ' ') + "\r" + line;
  err_ << text << std::flush;
  drawnWidth_ = width;
}

}  // namespace tarvela::cli
