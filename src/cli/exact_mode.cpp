#include "exact_mode.h"

#include <algorithm>
#include <ostream>

#include "exit_codes.h"
#include "output.h"
#include "reports/exact_report.h"
#include "reports/report_text.h"

namespace tarvela::cli {

std::string ExactRefusal(const TExactResult& result, const TRosters& rosters) {
  const std::size_t largest = std::max(rosters.Attackers.size(), rosters.Defenders.size());
  const std::string why =
      largest > static_cast<std::size_t>(MaxExactSide)
          ? "на стороне " + std::to_string(largest) + " бойцов, а точный расчёт берёт не больше " +
                std::to_string(MaxExactSide)
          : "у битвы " + Grouped(result.States) + " состояний, а точный расчёт берёт не больше " +
                Grouped(ExactStateBudget);
  return "--exact: " + why + "; оцените шансы розыгрышем: --odds 100000";
}

int RunExactMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                 std::ostream& err) {
  const TExactResult result = SolveExact(rosters);
  if (!result.Solved) {
    err << ProgramName << ": " << ExactRefusal(result, rosters) << '\n';
    return ExitBadInput;
  }
  return WriteOutput(
      out, err, options.Json ? FormatExactJson(result, rosters) : FormatExactText(result, rosters));
}

}  // namespace tarvela::cli
