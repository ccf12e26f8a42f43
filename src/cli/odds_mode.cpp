#include "odds_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/seed.h"
#include "engine/text.h"
#include "exit_codes.h"
#include "interrupt.h"
#include "rosterfile/input_error.h"
#include "rosterfile/odds_report.h"
#include "rosterfile/report_text.h"

namespace tarvela::cli {

namespace {

using TClock = std::chrono::steady_clock;

// h:mm:ss or m:ss.
std::string Clock(double seconds) {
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

// The bar on a terminal's or console's stderr: drawn from half a second on,
// redrawn in place, wiped at the end. Blanks clear what a longer line drew
// before, rather than an erase escape, which a Windows console shows as
// text unless it has been told otherwise and knows how.
class TProgressBar {
 public:
  TProgressBar(std::ostream& err, bool terminal, std::uint64_t battles)
      : err_(err), terminal_(terminal), battles_(battles), start_(TClock::now()) {}

  void Show(std::uint64_t done) {
    if (!terminal_) return;
    const double elapsed = std::chrono::duration<double>(TClock::now() - start_).count();
    if (elapsed < 0.5 || done >= battles_) return;
    constexpr int Width = 30;
    const double share = static_cast<double>(done) / static_cast<double>(battles_);
    const int filled = static_cast<int>(share * Width);
    const double rate = static_cast<double>(done) / elapsed;
    std::string line = "[" + std::string(filled, '#') + std::string(Width - filled, '.') + "] " +
                       Decimal(share * 100.0, 1) + " %, " +
                       std::to_string(static_cast<std::uint64_t>(rate)) + " битв/с, осталось ";
    line += rate > 0 ? Clock(static_cast<double>(battles_ - done) / rate) : "?";
    const std::size_t length = Utf8Length(line).value_or(line.size());
    err_ << '\r' << line << std::string(shown_ > length ? shown_ - length : 0, ' ') << std::flush;
    shown_ = length;
  }

  void Wipe() {
    if (shown_ > 0) err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  std::uint64_t battles_;
  TClock::time_point start_;
  std::size_t shown_ = 0;  // the characters of the line on screen, none once wiped
};

// The platform's own shell reads the printed command: a POSIX shell, or
// cmd.exe on Windows.
std::string QuoteForShell(std::string_view word) {
#ifdef _WIN32
  return CmdQuote(word);
#else
  return ShellQuote(word);
#endif
}

}  // namespace

std::string ReplayCommand(std::string_view program, const TOptions& options, std::uint32_t seed) {
  std::string command = QuoteForShell(program);
  const auto add = [&command](std::string_view shortName, std::string_view longName,
                              std::string_view value) {
    // A value that starts with '-' would be read as an option of its own.
    command += ' ';
    if (value.starts_with('-')) {
      std::string word(longName);
      word += '=';
      word += value;
      command += QuoteForShell(word);
    } else {
      command += shortName;
      command += ' ';
      command += QuoteForShell(value);
    }
  };
  if (options.RosterFile) add("-r", "--roster", *options.RosterFile);
  for (const std::string& text : options.Attackers) add("-a", "--attacker", text);
  for (const std::string& text : options.Defenders) add("-d", "--defender", text);
  return command + " --seed " + std::to_string(seed);
}

int RunOddsMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, const TOddsSetting& setting) {
  // Ctrl-C is caught before anything is said, so that it never ends the
  // program unreported once the run is announced.
  std::optional<TInterruptGuard> guard;
  if (setting.CatchInterrupt) guard.emplace();

  TOddsOptions odds;
  odds.Seed = options.Seed ? *options.Seed : TimeOfDaySeed();
  if (!options.Seed) {
    err << ProgramName << ": зерно " << odds.Seed << "; повторить этот расчёт: --seed " << odds.Seed
        << std::endl;
  }
  odds.Battles = *options.Odds;
  odds.Jobs = options.Jobs ? *options.Jobs : setting.DefaultJobs;
  if (guard) odds.Cancel = &TInterruptGuard::Interrupted();
  TProgressBar bar(err, setting.ErrIsTerminal, odds.Battles);
  odds.Progress = [&bar](std::uint64_t done) { bar.Show(done); };

  const TOddsResult result = RunOdds(rosters, odds);
  bar.Wipe();

  const std::string report =
      options.Json
          ? FormatOddsJson(result, rosters)
          : FormatOddsText(result, rosters,
                           result.UnderdogSeed
                               ? ReplayCommand(setting.Program, options, *result.UnderdogSeed)
                               : std::string());
  out << report << std::flush;
  if (!out) {
    err << ProgramName << ": не удалось записать вывод в stdout\n";
    return ExitOutputFailed;
  }
  return result.Partial ? ExitInterrupted : ExitOk;
}

}  // namespace tarvela::cli
