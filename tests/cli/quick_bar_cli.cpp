// The command-line program as shipped, but for one thing: an exact solve's
// progress bar shows from the solve's first sweep, where the program waits
// a second. A test of the bar on a console then sees it whatever the
// solver's speed.

#include "program.h"

int main(int argc, char** argv) {
  return tarvela::cli::RunProgram(
      argc, argv, [](tarvela::cli::TInvocation& setting) { setting.SolveBarDelay = 0; });
}
