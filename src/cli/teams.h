#pragma once

// The two teams a command-line battle is played with: fighters from a JSON
// roster file first, then those of -a and -d, every one checked before the
// battle begins.

#include "options.h"
#include "rosterfile/roster.h"

namespace tarvela::cli {

// Both teams as the options give them: the roster file's fighters, then
// -a and -d in the order given. Throws TInputError, also when a side would
// hold more than MaxFighters.
TRosters BuildRosters(const TOptions& options);

}  // namespace tarvela::cli
