#pragma once

// The command-line program as a shell starts it: its standard streams made
// ready, its arguments read, and the setting they and its streams give
// (run.h). main is this alone; a test's own build of the program changes
// the setting first.

#include <functional>

#include "odds_mode.h"

namespace tarvela::cli {

// Runs the program and returns its exit status; `adjust`, when given, sees
// the setting before the program runs with it.
int RunProgram(int argc, char** argv, const std::function<void(TInvocation&)>& adjust = {});

}  // namespace tarvela::cli
