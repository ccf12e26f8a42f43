// A battle played into a record: the battle its key names, narrated and
// decided as the battle itself played it, and a keyed battle's own run
// carried on under the key it stood at.

#include "engine/battle_record.h"

#include <gtest/gtest.h>

#include "engine/battle.h"

namespace tarvela {
namespace {

TRosters Teams() {
  return {{TFighter("Альфа", 0, 2), TFighter("Гамма", 2, 4)},
          {TFighter("Бета", 1, 3), TFighter("Дельта", 0, 5)}};
}

TEST(BattleRecord, KeepsTheBattleItsKeyNames) {
  for (const TBattleKey key : {TBattleKey{42, 0}, TBattleKey{19962138, 1234}}) {
    TBattle battle;
    battle.Source().Seed(key.Seed);
    battle.Source().Discard(key.Draws);
    battle.PlaceRosters(Teams());
    TLineList log;
    TLineList results;
    battle.SetOutputs(&log, &results);
    battle.RunBattle();

    const TBattleRecord record = RecordBattle(Teams(), key);
    EXPECT_EQ(record.Key(), key);
    EXPECT_EQ(record.Log, log.Lines);
    EXPECT_EQ(record.Results, results.Lines);
    EXPECT_EQ(record.DefendersWon, battle.DefendersWon() != 0);
    EXPECT_EQ(record.Turns, battle.Turns());
    EXPECT_FALSE(record.Log.empty());
  }
}

TEST(BattleRecord, CarriesOnAKeyedBattlesRun) {
  TKeyedBattle run;
  run.Source().Seed(7);
  run.PlaceRosters(Teams());
  const TBattleRecord first = RecordBattle(run);
  const TBattleRecord second = RecordBattle(run);
  EXPECT_EQ(first.Key(), (TBattleKey{7, 0}));
  EXPECT_EQ(second.Key().Seed, 7u);
  EXPECT_GT(second.Key().Draws, 0u);
  // Each battle of the run is the battle of its key played alone.
  EXPECT_EQ(second.Log, RecordBattle(Teams(), second.Key()).Log);
  EXPECT_EQ(second.Results, RecordBattle(Teams(), second.Key()).Results);

  // The run keeps no pointer to the record's lines once it is played.
  const TBattleKey next = run.Source().Key();
  run.RunBattle();
  EXPECT_EQ(RecordBattle(Teams(), next).Turns, run.Turns());
}

}  // namespace
}  // namespace tarvela
