#pragma once

// The command line's exit statuses. A refusal of bad input (TInputError) is
// one line on stderr, nothing on stdout, and ExitBadInput.

namespace tarvela::cli {

inline constexpr int ExitOk = 0;
// The work could not be done: the output could not be written, no thread
// could be started, memory ran out. One line on stderr says which.
inline constexpr int ExitFailed = 1;
inline constexpr int ExitBadInput = 2;
// An odds run stopped by a signal, after printing what it had counted:
// 128 and the signal's number, as a shell reports a program the signal
// ended (130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP).
constexpr int ExitInterrupted(int signal) { return 128 + signal; }

}  // namespace tarvela::cli
