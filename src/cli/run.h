#pragma once

// The whole command line between the arguments and the exit status, with
// the standard streams passed in so that it can run inside a test.

#include <iosfwd>
#include <string>
#include <vector>

#include "odds_mode.h"

namespace tarvela::cli {

// `args` are the arguments after the program name. Returns the exit
// status: ExitOk, ExitBadInput (one line on `err`, nothing on `out`),
// ExitFailed (one line on `err`: the output could not be written, no
// thread could be started, memory ran out), or ExitInterrupted for an odds
// run or an exact solve stopped by a signal.
// `setting` says how the program was started; the short form uses the
// defaults: no terminal, Ctrl-C not caught, every core for --odds.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TInvocation& setting);
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarvela::cli
