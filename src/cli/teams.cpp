#include "teams.h"

#include <iostream>
#include <string>

#include "input/input_error.h"

namespace tarvela::cli {

namespace {

void CheckSideSize(std::string_view sideName, std::size_t fromFile, std::size_t fromFlags,
                   std::string_view flag) {
  const std::size_t total = fromFile + fromFlags;
  if (total <= static_cast<std::size_t>(MaxFighters)) return;
  throw TInputError("слишком много " + std::string(sideName) + ": " + std::to_string(total) +
                    " (из файла " + std::to_string(fromFile) + ", из " + std::string(flag) + " " +
                    std::to_string(fromFlags) + "); на стороне не больше " +
                    std::to_string(MaxFighters) + " бойцов");
}

}  // namespace

TRosters BuildRosters(const TOptions& options) {
  TRosters rosters;
  // "-" is standard input, as usual; a file of that name is ./-.
  if (options.RosterFile) {
    rosters = *options.RosterFile == "-" ? ReadRosterStream(std::cin, "стандартный ввод: ")
                                         : ReadRosterFile(*options.RosterFile);
  }
  CheckSideSize("атакующих", rosters.Attackers.size(), options.Attackers.size(), "-a");
  CheckSideSize("защищающихся", rosters.Defenders.size(), options.Defenders.size(), "-d");
  for (const TFighterArg& arg : options.Attackers) rosters.Attackers.push_back(arg.Fighter);
  for (const TFighterArg& arg : options.Defenders) rosters.Defenders.push_back(arg.Fighter);
  return rosters;
}

}  // namespace tarvela::cli
