#pragma once

// Runs the real command-line program for the end-to-end tests.

#include <string>
#include <vector>

namespace tarvela::cli::testing {

struct TRun {
  int Status = -1;  // the exit status, or -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

// Runs `argv` (argv[0] a path) with stdin from /dev/null; stdout and stderr
// go to files, so neither pipe can fill up and stall it. With `interrupt`,
// sends SIGINT once stderr holds a whole line (the run has announced its
// seed and is playing), as Ctrl-C in a terminal would; on Windows, Ctrl-C
// on a console the test shares with the program.
TRun Spawn(std::vector<std::string> argv, bool interrupt = false);

// Runs the command-line program with `args`.
TRun RunProgram(const std::vector<std::string>& args, bool interrupt = false);

// The program's path, as the tests start it.
std::string ProgramPath();

// Runs the command-line program with stderr on a terminal (a console on
// Windows) of the test's own, and stops it with Ctrl-C once `shown` is on
// it; Err holds what the terminal shows at the end.
TRun RunOnConsole(const std::vector<std::string>& args, const std::string& shown);

#ifdef _WIN32
// Runs a command line as cmd.exe reads it when it is typed into a console.
TRun RunInConsole(const std::string& command);

// One argument on a command line, quoted as the C runtime reads it back.
std::string QuoteArgument(const std::string& argument);
#endif

}  // namespace tarvela::cli::testing
