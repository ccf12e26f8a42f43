/*
 * Runs one exact solve and turns its outcome into a report, a one-line refusal or an exit status.
 * The stop signal's flag and the progress bar are handed to the solver before it starts, and its
 * result is then tested for a stop first and a refusal second.
 */
#include "exact_mode.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "exit_codes.h"
#include "interrupt.h"
#include "output.h"
#include "progress_bar.h"
#include "reports/exact_report.h"
#include "reports/report_text.h"

namespace tarvela::cli {

std::string ExactRefusal(const TExactResult& result, const TRosters& rosters) {
  const std::size_t largest = std::max(rosters.Attackers.size(), rosters.Defenders.size());
  // The larger side is blamed first, so the state count is named only when both sides are within
  // MaxExactSide. Sides of 3 and 5 are judged by the 5.
  const std::string why =
      largest > static_cast<std::size_t>(MaxExactSide)
          ? "на стороне " + std::to_string(largest) + " бойцов, а точный расчёт берёт не больше " +
                std::to_string(MaxExactSide)
          : "у битвы " + Grouped(result.States) + " состояний, а точный расчёт берёт не больше " +
                Grouped(ExactStateBudget);
  return "--exact: " + why + "; оцените шансы розыгрышем: --odds 100000";
}

int RunExactMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                 std::ostream& err, const TInvocation& setting) {
  // A stop signal stops the solve within milliseconds, and nothing is
  // written: there are no figures of half a solve.
  std::optional<TInterruptGuard> guard;
  if (setting.CatchInterrupt) guard.emplace();
  TExactOptions exact;
  // The flag belongs to the whole process, so the pointer stays good throughout the solve.
  if (guard) exact.Cancel = &TInterruptGuard::Interrupted();
  // A solve of a second or more shows its sweep through the states.
  TProgressBar bar(
      err, {setting.ErrIsTerminal, setting.ErrColumns, setting.SolveBarDelay, "состояний/с"}, 0);
  exact.Progress = [&bar](std::size_t swept, std::size_t states) { bar.Show(swept, states); };
  const TExactResult result = SolveExact(rosters, exact);
  // The bar goes before anything else is written, so that the refusal does not land on its line.
  bar.Wipe();
  // Tested before Solved, so that a stopped solve is not worded as a battle past the solver's
  // reach.
  if (result.Cancelled) return ExitInterrupted(TInterruptGuard::Signal());
  if (!result.Solved) {
    err << ProgramName << ": " << ExactRefusal(result, rosters) << '\n';
    return ExitBadInput;
  }
  const std::string report =
      options.Json ? FormatExactJson(result, rosters) : FormatExactText(result, rosters);
  return guard ? WriteStoppableOutput(out, err, report) : WriteOutput(out, err, report);
}

}  // namespace tarvela::cli
