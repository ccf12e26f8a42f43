#include "run.h"

#include <new>
#include <ostream>

#include "engine/seed.h"
#include "exact_mode.h"
#include "exit_codes.h"
#include "input/input_error.h"
#include "odds_mode.h"
#include "options.h"
#include "output.h"
#include "play.h"
#include "seal_mode.h"
#include "teams.h"

namespace tarvela::cli {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TInvocation setting;
  setting.DefaultJobs = AvailableCores();
  return RunCli(args, out, err, setting);
}

namespace {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const TInvocation& setting) {
  TOptions options;
  TRosters rosters;
  try {
    // A battle needs at least one option: with none the user is shown how.
    if (args.empty()) return WriteOutput(out, err, HelpText());
    options = ParseOptions(args);
    if (options.Help) return WriteOutput(out, err, HelpText());
    if (options.Version) return WriteOutput(out, err, VersionText() + "\n");
    rosters = BuildRosters(options);
  } catch (const TInputError& error) {
    err << ProgramName << ": " << error.what() << '\n';
    return ExitBadInput;
  }

  if (options.Sealed.Any()) return RunSealMode(options, rosters, out, err, setting.SiteAddress);
  if (options.Exact) return RunExactMode(options, rosters, out, err, setting);
  if (options.Odds) return RunOddsMode(options, rosters, out, err, setting);

  const TBattleKey key = options.Seed.value_or(TBattleKey{TimeOfDaySeed(), 0});
  if (!options.Seed) AnnounceSeed(err, key.Seed, "эту битву");
  // The whole output is built before any of it is written, so a battle is
  // never printed by halves.
  const TBattleRecord record = RecordBattle(rosters, key);
  return WriteOutput(out, err, options.Json ? FormatJson(record) : FormatText(record));
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TInvocation& setting) {
  try {
    return Run(args, out, err, setting);
  } catch (const std::bad_alloc&) {
    // Whatever was being built is dropped whole: nothing is on stdout yet.
    err << ProgramName << ": недостаточно памяти\n";
    return ExitFailed;
  }
}

}  // namespace tarvela::cli
