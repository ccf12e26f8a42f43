#pragma once

// Runs the real command-line program for the end-to-end tests.

#include <chrono>
#include <string>
#include <vector>

namespace tarvela::cli::testing {

struct TRun {
  int Status = -1;  // the exit status, or -1 when it did not exit normally
  int Signal = 0;   // the signal that ended it, when one did
  std::string Out;
  std::string Err;
  // Milliseconds from the first signal (or Ctrl-C) sent to the program's end.
  double StopMs = 0.0;
  // Seconds from its start to its end.
  double Seconds = 0.0;
};

struct TSpawn {
  // Sent once stderr holds a whole line (the run has announced its seed and
  // is playing), or with EWhen::OutWaiting once stdout's stalled pipe holds
  // bytes (the report is being written), and a tenth of a second more,
  // `Gap` apart, as Ctrl-C in a terminal, `timeout` or a closed terminal
  // would.
  std::vector<int> Signals;
  std::chrono::milliseconds Gap{0};
  enum class EWhen { ErrLine, OutWaiting };
  EWhen SignalWhen = EWhen::ErrLine;
  // The file standard input reads, or writes for EStdin::WriteOnly; with
  // EStdin::Closed the program has no standard input at all.
  std::string Stdin = "/dev/null";
  enum class EStdin { Read, WriteOnly, Closed };
  EStdin StdinKind = EStdin::Read;
  // Where standard output goes: a file the test reads back, a file of its
  // own (/dev/full), a pipe whose reader has gone before the program
  // starts, or one whose reader stays but reads nothing, so that a write
  // larger than the pipe holds waits for ever. A program that has not
  // ended 10 s after it was signalled into a stalled pipe is killed.
  enum class EStdout { Captured, File, ClosedPipe, StalledPipe };
  EStdout StdoutKind = EStdout::Captured;
  std::string StdoutFile;
};

// Runs `argv` (argv[0] a path) with stdin from `how.Stdin`; stdout and
// stderr go to files, so neither pipe can fill up and stall it. On Windows
// any signal asked for is Ctrl-C, on a console the test shares with the
// program.
TRun Spawn(std::vector<std::string> argv, const TSpawn& how = {});

// Runs the command-line program with `args`.
TRun RunProgram(const std::vector<std::string>& args, const TSpawn& how = {});

// The program's path, as the tests start it.
std::string ProgramPath();

// Runs the command-line program (or another build of it) with stderr on a
// terminal (a console on Windows) of the test's own, and stops it with
// Ctrl-C once `shown` is on it; Err holds what the terminal shows at the
// end.
TRun RunOnConsole(const std::vector<std::string>& args, const std::string& shown,
                  const std::string& program = ProgramPath());

#ifdef _WIN32
// Runs a command line as cmd.exe reads it when it is typed into a console.
TRun RunInConsole(const std::string& command);

// One argument on a command line, quoted as the C runtime reads it back.
std::string QuoteArgument(const std::string& argument);
#endif

}  // namespace tarvela::cli::testing
