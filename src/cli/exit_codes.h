#pragma once

// The command line's exit statuses. A refusal of bad input (TInputError) is
// one line on stderr, nothing on stdout, and ExitBadInput.

namespace tarvela::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitOutputFailed = 1;
inline constexpr int ExitBadInput = 2;
// An odds run stopped by Ctrl-C, after printing what it had counted.
inline constexpr int ExitInterrupted = 130;

}  // namespace tarvela::cli
