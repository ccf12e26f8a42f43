#pragma once

// --exact: the battle's true chances worked out from the rules instead of
// sampled, for rosters small enough, in Russian text or as one JSON object
// (reports/exact_report.h).

#include <iosfwd>
#include <string>

#include "engine/exact.h"
#include "engine/rosters.h"
#include "odds_mode.h"
#include "options.h"

namespace tarvela::cli {

// The one line that refuses a battle past the solver's reach.
std::string ExactRefusal(const TExactResult& result, const TRosters& rosters);

// Solves the battle and writes its report to `out`, or the refusal to
// `err`; a solve of more than a second shows a progress bar on a terminal's
// stderr. Returns the exit status: ExitOk, ExitBadInput when the battle is
// past the solver's reach, ExitFailed, or ExitInterrupted with nothing
// written when a stop signal (caught as `setting` says) ended the solve.
int RunExactMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                 std::ostream& err, const TInvocation& setting);

}  // namespace tarvela::cli
