#pragma once

// One battle played whole and kept: the key it started at, its log and
// results lines, and how it ended. The command line prints it, the window
// shows it, and both play it here, so that a key plays the same battle
// wherever it is typed.

#include <cstdint>
#include <string>
#include <vector>

#include "battle_key.h"
#include "rosters.h"

namespace tarvela {

struct TBattleRecord {
  std::uint32_t Seed = 0;
  std::uint64_t Draws = 0;           // made after seeding, before the battle
  std::vector<std::string> Log;      // the battle log, as the window's Memo3 shows it
  std::vector<std::string> Results;  // the results page, as Memo4 shows it
  bool DefendersWon = false;
  std::int32_t Turns = 0;

  TBattleKey Key() const { return {Seed, Draws}; }
};

// The battle of the key SEED+DRAWS on the rosters: the generator seeded,
// DRAWS draws skipped, then the battle.
TBattleRecord RecordBattle(const TRosters& rosters, const TBattleKey& key);

// The next battle of `battle`'s own sequence, on the fighters placed in it,
// under the key its generator stands at. The battle writes into the
// record's lines only and is left with no outputs attached.
TBattleRecord RecordBattle(TKeyedBattle& battle);

}  // namespace tarvela
