/*
 * Plays many battles of the same two rosters and writes one report on the odds. Values flow from
 * the parsed options into TOddsOptions, through RunOdds, into a text or JSON report and then to
 * the output writer, whose failure takes precedence over the status of a stop signal. The
 * interrupt guard spans all of this, since the run polls its flag and the write its signal number.
 */
#include "odds_mode.h"

#include <algorithm>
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
#include "progress_bar.h"
#include "reports/odds_report.h"
#include "reports/report_text.h"

namespace tarvela::cli {

std::string ReplayCommand(std::string_view program, const TOptions& options, std::uint32_t seed) {
  std::string command = QuoteForShell(program);
  if (options.RosterFile) AppendOption(command, "-r", "--roster", *options.RosterFile);
  for (const TFighterArg& arg : options.Attackers) {
    AppendOption(command, "-a", "--attacker", arg.Text);
  }
  for (const TFighterArg& arg : options.Defenders) {
    AppendOption(command, "-d", "--defender", arg.Text);
  }
  // The seed is the argument, not options.Seed: for battle 7 of a run started with --seed 100 it
  // is 107.
  return command + " --seed " + std::to_string(seed);
}

int RunOddsMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, const TInvocation& setting) {
  // Ctrl-C is caught before anything is said, so that it never ends the
  // program unreported once the run is announced.
  std::optional<TInterruptGuard> guard;
  if (setting.CatchInterrupt) guard.emplace();

  TOddsOptions odds;
  odds.Seed = options.Seed ? options.Seed->Seed : TimeOfDaySeed();
  if (!options.Seed) AnnounceSeed(err, odds.Seed, "этот расчёт");
  // Dereferenced unchecked: the caller must have seen --odds.
  odds.Battles = *options.Odds;
  odds.Jobs = options.Jobs ? *options.Jobs : setting.DefaultJobs;
  if (guard) odds.Cancel = &TInterruptGuard::Interrupted();
  TProgressBar bar(err, {setting.ErrIsTerminal, setting.ErrColumns}, odds.Battles);
  odds.Progress = [&bar, &guard, &setting](std::uint64_t done) {
    bar.Show(done);
    // Nothing played from here on could be read: the run stops now.
    if (guard && setting.OutGone != nullptr && setting.OutGone()) TInterruptGuard::Stop();
  };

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

  // The replay command is built only when the run found an underdog seed; otherwise the text
  // formatter gets an empty string.
  const std::string report =
      options.Json
          ? FormatOddsJson(result, rosters)
          : FormatOddsText(result, rosters,
                           result.UnderdogSeed
                               ? ReplayCommand(setting.Program, options, *result.UnderdogSeed)
                               : std::string());
  // Stays empty for a complete run, so that a failed write speaks of lost battles only when the
  // run was cut short.
  const std::string lost = result.Partial
                               ? "; итоги прерванного расчёта (" + std::to_string(result.Battles) +
                                     " из " + std::to_string(odds.Battles) + " битв) потеряны"
                               : std::string();
  const int written =
      guard ? WriteStoppableOutput(out, err, report, lost) : WriteOutput(out, err, report, lost);
  if (written != ExitOk) return written;
  // Stop() leaves this at 0. A signal that came after the last battle still counts: SIGINT gives
  // 130 even with a full report.
  const int signal = guard ? TInterruptGuard::Signal() : 0;
  return signal != 0 ? ExitInterrupted(signal) : ExitOk;
}

}  // namespace tarvela::cli
