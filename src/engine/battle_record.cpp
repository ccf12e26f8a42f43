/*
 * Plays a battle into in-memory sinks and gathers its outcome; the overload taking a key first
 * seeks a fresh battle there.
 */
#include "battle_record.h"

#include <utility>

namespace tarvela {

TBattleRecord RecordBattle(const TRosters& rosters, const TBattleKey& key) {
  TKeyedBattle battle;
  battle.PlaceRosters(rosters);
  battle.Source().Seek(key);
  return RecordBattle(battle);
}

TBattleRecord RecordBattle(TKeyedBattle& battle) {
  TBattleRecord record;
  // Read before the battle runs, since each draw advances the key.
  record.Seed = battle.Source().Key().Seed;
  record.Draws = battle.Source().Key().Draws;
  TLineList log;
  TLineList results;
  battle.SetOutputs(&log, &results);
  battle.RunBattle();
  // The sinks are locals, and the caller's battle outlives them.
  battle.SetOutputs(nullptr, nullptr);
  record.Log = std::move(log.Lines);
  record.Results = std::move(results.Lines);
  record.DefendersWon = battle.DefendersWon() != 0;
  record.Turns = battle.Turns();
  return record;
}

}  // namespace tarvela
