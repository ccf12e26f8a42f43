#pragma once

// One battle played for the command line, and the two ways it is written:
// the text the window shows, or one JSON object.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rosters.h"

namespace tarvela::cli {

struct TBattleRecord {
  std::uint32_t Seed = 0;
  std::uint64_t Draws = 0;           // skipped after seeding, before the battle
  std::vector<std::string> Log;      // the battle log, as the window's Memo3 shows it
  std::vector<std::string> Results;  // the results page, as Memo4 shows it
  bool DefendersWon = false;
  std::int32_t Turns = 0;
};

// The battle of the key SEED+DRAWS: the generator seeded, `draws` draws
// skipped, then the battle.
TBattleRecord PlayBattle(const TRosters& rosters, std::uint32_t seed, std::uint64_t draws = 0);

// The log lines, one empty line, the results lines; each line ends with a
// newline.
std::string FormatText(const TBattleRecord& record);
// {"seed": N, "log": [...], "results": [...], "winner": "attackers" or
// "defenders", "turns": N}, followed by a newline; a battle of a key
// SEED+DRAWS with DRAWS above 0 also has "key": "SEED+DRAWS" after "seed".
std::string FormatJson(const TBattleRecord& record);

}  // namespace tarvela::cli
