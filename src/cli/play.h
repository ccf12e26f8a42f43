#pragma once

// The two ways the command line writes a battle: the text the window
// shows, or one JSON object.

#include <string>

#include "engine/battle_record.h"

namespace tarvela::cli {

// The log lines, one empty line, the results lines; each line ends with a
// newline.
std::string FormatText(const TBattleRecord& record);
// {"seed": N, "log": [...], "results": [...], "winner": "attackers" or
// "defenders", "turns": N}, followed by a newline; a battle of a key
// SEED+DRAWS with DRAWS above 0 also has "key": "SEED+DRAWS" after "seed".
std::string FormatJson(const TBattleRecord& record);

}  // namespace tarvela::cli
