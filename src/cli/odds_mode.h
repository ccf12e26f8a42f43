#pragma once

// --odds: many text-free battles on the same rosters, and their report in
// Russian text or as one JSON object.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/odds.h"
#include "engine/rosters.h"
#include "options.h"

namespace tarvela::cli {

// How the program was started: its name as invoked, its stderr, whether it
// catches the stop signals, the cores it may use.
struct TInvocation {
  std::string Program{ProgramName};  // as invoked, for the replay command
  bool ErrIsTerminal = false;        // the progress bar is drawn only there
  int (*ErrColumns)() = nullptr;     // that terminal's width now, 0 unknown
  bool (*OutGone)() = nullptr;       // stdout's reader has gone: the run stops
  bool CatchInterrupt = false;       // stop signals stop the run (ExitInterrupted)
  std::int32_t DefaultJobs = 1;      // --jobs when not given
  double SolveBarDelay = 1.0;        // seconds of an exact solve before its bar shows
  std::string SiteAddress;           // the page a sealed battle's link opens; empty: no link
};

// The number of cores this process may run on, at least 1 and at most
// MaxOddsJobs (platform_*.cpp).
std::int32_t AvailableCores();

// The command that plays battle `seed` of these options narrated: the
// program, the roster file, every -a and -d in order, and --seed, quoted
// for the platform's own shell (cmd.exe on Windows).
std::string ReplayCommand(std::string_view program, const TOptions& options, std::uint32_t seed);

// Plays the run and writes its report to `out`; the seed (when chosen by
// the clock) and the progress bar go to `err`. Returns the exit status.
int RunOddsMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, const TInvocation& setting);

}  // namespace tarvela::cli
