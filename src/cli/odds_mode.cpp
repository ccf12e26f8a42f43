#include "odds_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <thread>

#include "commands/shell_quote.h"
#include "engine/seed.h"
#include "engine/text.h"
#include "exit_codes.h"
#include "input/input_error.h"
#include "interrupt.h"
#include "output.h"
#include "reports/odds_report.h"
#include "reports/report_text.h"

namespace tarvela::cli {

namespace {

using TClock = std::chrono::steady_clock;

// The bar on a terminal's or console's stderr: drawn from half a second on,
// fitted to its width, redrawn in place with a carriage return and blanks
// over what is left of the last line, wiped at the end. No escape
// sequences: a dumb terminal prints them, and a Windows console shows them
// as text unless it has been told otherwise and knows how.
class TProgressBar {
 public:
  TProgressBar(std::ostream& err, const TInvocation& setting, std::uint64_t battles)
      : err_(err), setting_(setting), battles_(battles), start_(TClock::now()) {}

  void Show(std::uint64_t done) {
    if (!setting_.ErrIsTerminal) return;
    const double elapsed = std::chrono::duration<double>(TClock::now() - start_).count();
    if (elapsed < 0.5 || done >= battles_) return;
    const int columns = setting_.ErrColumns != nullptr ? setting_.ErrColumns() : 0;
    Draw(ProgressLine(done, battles_, elapsed, columns > 0 ? columns : DefaultColumns));
  }

  void Wipe() { Draw({}); }

 private:
  static constexpr int DefaultColumns = 80;

  void Draw(const std::string& line) {
    const std::size_t width = Utf8Length(line).value_or(line.size());
    if (width == 0 && drawnWidth_ == 0) return;
    std::string text = "\r" + line;
    if (width < drawnWidth_) text += std::string(drawnWidth_ - width, ' ') + "\r" + line;
    err_ << text << std::flush;
    drawnWidth_ = width;
  }

  std::ostream& err_;
  const TInvocation& setting_;
  std::uint64_t battles_;
  TClock::time_point start_;
  std::size_t drawnWidth_ = 0;
};

}  // namespace

std::string ProgressLine(std::uint64_t done, std::uint64_t battles, double seconds, int columns) {
  if (battles == 0) return {};
  done = std::min(done, battles);
  // Tenths of a percent and bar cells, both rounded down.
  const std::uint64_t permille = done * 1000 / battles;
  // Right-aligned, so that the bar keeps its width as the share grows.
  std::string percent = std::to_string(permille / 10) + "," + std::to_string(permille % 10) + " %";
  if (percent.size() < 6) percent.insert(0, 6 - percent.size(), ' ');
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  // The time left to the nearest second, so that the end is never «0:01».
  const std::string left =
      rate > 0 ? "осталось " + Clock(std::floor(static_cast<double>(battles - done) / rate + 0.5))
               : "осталось ?";
  const std::string speed = std::to_string(static_cast<std::uint64_t>(rate)) + " битв/с";
  const std::string tails[] = {" " + percent + ", " + speed + ", " + left,
                               " " + percent + ", " + left, " " + percent};
  const auto fits = static_cast<std::size_t>(std::max(columns - 1, 0));
  constexpr std::size_t MaxCells = 30;
  constexpr std::size_t MinCells = 10;
  for (const std::string& tail : tails) {
    const std::size_t tailWidth = Utf8Length(tail).value_or(tail.size());
    if (tailWidth + 2 + MinCells > fits) continue;
    const std::size_t cells = std::min(MaxCells, fits - tailWidth - 2);
    const auto filled = static_cast<std::size_t>(done * cells / battles);
    std::string line = "[";
    line.append(filled, '#');
    line.append(cells - filled, '.');
    line += ']';
    return line + tail;
  }
  const std::string bare = percent.substr(percent.find_first_not_of(' '));
  return bare.size() <= fits ? bare : std::string();
}

std::string ReplayCommand(std::string_view program, const TOptions& options, std::uint32_t seed) {
  std::string command = QuoteForShell(program);
  if (options.RosterFile) AppendOption(command, "-r", "--roster", *options.RosterFile);
  for (const TFighterArg& arg : options.Attackers) {
    AppendOption(command, "-a", "--attacker", arg.Text);
  }
  for (const TFighterArg& arg : options.Defenders) {
    AppendOption(command, "-d", "--defender", arg.Text);
  }
  return command + " --seed " + std::to_string(seed);
}

int RunOddsMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, const TInvocation& setting) {
  // Ctrl-C is caught before anything is said, so that it never ends the
  // program unreported once the run is announced.
  std::optional<TInterruptGuard> guard;
  if (setting.CatchInterrupt) guard.emplace();

  TOddsOptions odds;
  odds.Seed = options.Seed ? *options.Seed : TimeOfDaySeed();
  if (!options.Seed) AnnounceSeed(err, odds.Seed, "этот расчёт");
  odds.Battles = *options.Odds;
  odds.Jobs = options.Jobs ? *options.Jobs : setting.DefaultJobs;
  if (guard) odds.Cancel = &TInterruptGuard::Interrupted();
  TProgressBar bar(err, setting, odds.Battles);
  odds.Progress = [&bar](std::uint64_t done) { bar.Show(done); };

  TOddsResult result;
  try {
    result = RunOdds(rosters, odds);
  } catch (const TNoWorkerThreads&) {
    bar.Wipe();
    err << ProgramName
        << ": не удалось запустить ни одного потока для --odds; система не даёт "
           "создать поток\n";
    return ExitFailed;
  }
  bar.Wipe();

  const std::string report =
      options.Json
          ? FormatOddsJson(result, rosters)
          : FormatOddsText(result, rosters,
                           result.UnderdogSeed
                               ? ReplayCommand(setting.Program, options, *result.UnderdogSeed)
                               : std::string());
  if (const int written = WriteOutput(out, err, report); written != ExitOk) return written;
  const int signal = guard ? TInterruptGuard::Signal() : 0;
  return signal != 0 ? ExitInterrupted(signal) : ExitOk;
}

}  // namespace tarvela::cli
