#pragma once

// The command line's options: what the user asked for, parsed and checked,
// before any file is read or any battle is played. A new mode adds its
// fields here, its options in ParseOptions and its lines in HelpText.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/start_options.h"
#include "seal_options.h"

namespace tarvela::cli {

inline constexpr std::string_view ProgramName = "tarvela-battles-cli";

// The options the window program takes too (-a, -d, -r, --seed), and the
// command line's own.
struct TOptions : TStartOptions {
  bool Json = false;
  // --odds: play this many battles and report the win odds instead of one
  // narrated battle; --jobs: over this many threads (only with --odds).
  std::optional<std::uint64_t> Odds;
  std::optional<std::int32_t> Jobs;
  // --exact: the battle's true chances, worked out instead of played;
  // neither --odds nor --seed goes with it.
  bool Exact = false;
  // A sealed battle's step: the seal made, revealed or checked.
  TSealOptions Sealed;
  bool Help = false;
  bool Version = false;
};

// Parses the arguments that follow the program name. Throws TInputError,
// worded in Russian, for an unknown option, a missing or repeated value, or
// a value its option does not accept: the first in the arguments' order.
// With -h/--help or --version anywhere before "--" the result has Help or
// Version set, nothing is refused and the other fields may be incomplete.
TOptions ParseOptions(const std::vector<std::string>& args);

// 0 to 4294967295 in decimal digits, nothing else; throws TInputError.
std::uint32_t ParseSeed(std::string_view text);
// The number of battles for --odds: 1 to 1000000000 in decimal digits.
std::uint64_t ParseOdds(std::string_view text);
// The number of threads for --jobs: 1 to MaxOddsJobs in decimal digits.
std::int32_t ParseJobs(std::string_view text);

// The usage text for -h/--help, in Russian, ending with a newline.
std::string HelpText();
// "tarvela-battles-cli 1.0.0".
std::string VersionText();

}  // namespace tarvela::cli
