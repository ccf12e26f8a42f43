#pragma once

// The whole command line between the arguments and the exit status, with
// the standard streams passed in so that it can run inside a test.

#include <iosfwd>
#include <string>
#include <vector>

namespace tarvela::cli {

// `args` are the arguments after the program name. Returns the exit
// status: ExitOk, ExitBadInput (one line on `err`, nothing on `out`) or
// ExitOutputFailed.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarvela::cli
