/*
 * Builds both sides of a battle, starting from a roster file, standard input or nothing, then
 * appending the fighters given as options.
 */
#include "teams.h"

#include <iostream>
#include <string>

#include "input/fighter_text.h"
#include "input/input_error.h"
#include "platform.h"

namespace tarvela::cli {

TRosters BuildRosters(const TOptions& options) {
  TRosters rosters;
  // "-" is standard input, as usual; a file of that name is ./-.
  if (options.RosterFile && *options.RosterFile == "-") {
    if (const std::string fault = StandardInputFault(); !fault.empty()) {
      throw TInputError("стандартный ввод: " + fault + "; ожидается файл JSON с командами");
    }
    rosters = ReadRosterStream(std::cin, "стандартный ввод: ");
  } else if (options.RosterFile) {
    rosters = ReadRosterFile(*options.RosterFile);
  }
  // The two counts are passed apart, so this comes before the appending: 3 fighters from the file
  // and 2 options are 3 and 2 here, but would be 5 and 2 afterwards.
  CheckSideSize("атакующих", rosters.Attackers.size(), options.Attackers.size(), "-a");
  CheckSideSize("защищающихся", rosters.Defenders.size(), options.Defenders.size(), "-d");
  for (const TFighterArg& arg : options.Attackers) rosters.Attackers.push_back(arg.Fighter);
  for (const TFighterArg& arg : options.Defenders) rosters.Defenders.push_back(arg.Fighter);
  return rosters;
}

}  // namespace tarvela::cli
