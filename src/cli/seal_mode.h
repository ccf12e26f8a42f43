#pragma once

// A sealed battle on the command line (seal_options.h): the seal made and
// its post, the battle revealed from the sealer's secret file, or checked
// from the seal(s) and secret(s) posted.

#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/rosters.h"
#include "options.h"

namespace tarvela::cli {

// Runs the step the options ask for and writes its output to `out`: the
// seal post; the battle as --seed SEED writes it (or as --json does, with
// the seal's values), or the result post with --post; for a check the
// verdict first. Returns ExitOk, ExitBadInput after one line on `err` for
// a refusal (a secret file already there or unreadable, a battle that
// does not check), or ExitFailed when the secret file or the output could
// not be written or the system gave no random bytes.
// The result post links to the battle on the page at `site`, when given.
int RunSealMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, std::string_view site);

}  // namespace tarvela::cli
