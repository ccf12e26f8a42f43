/*
 * Plays one narrated battle and formats its outcome as text or JSON. PlayBattle copies or moves
 * all that is reported into a TBattleRecord, so the formatters never need the battle itself.
 */
#include "play.h"

#include <nlohmann/json.hpp>

#include "engine/battle.h"
#include "engine/battle_key.h"
#include "reports/report_text.h"

namespace tarvela::cli {

TBattleRecord PlayBattle(const TRosters& rosters, std::uint32_t seed, std::uint64_t draws) {
  TBattle battle;
  battle.Source().Seed(seed);
  // Must follow Seed and precede the battle: the draws are skipped from the seed's start, and 0
  // skips none.
  battle.Source().Discard(draws);
  battle.PlaceRosters(rosters);
  TLineList log;
  TLineList results;
  battle.SetOutputs(&log, &results);
  battle.RunBattle();

  TBattleRecord record;
  record.Seed = seed;
  record.Draws = draws;
  record.Log = std::move(log.Lines);
  record.Results = std::move(results.Lines);
  record.DefendersWon = battle.DefendersWon() != 0;
  record.Turns = battle.Turns();
  return record;
}

std::string FormatText(const TBattleRecord& record) {
  return BattleText(record.Log, record.Results);
}

std::string FormatJson(const TBattleRecord& record) {
  // Keys in the order a reader expects them, not sorted.
  nlohmann::ordered_json object;
  object["seed"] = record.Seed;
  // Left out at zero draws, so --seed 42 and --seed 42+0 print the same JSON.
  if (record.Draws != 0) object["key"] = TBattleKey{record.Seed, record.Draws}.Text();
  object["log"] = record.Log;
  object["results"] = record.Results;
  object["winner"] = record.DefendersWon ? "defenders" : "attackers";
  object["turns"] = record.Turns;
  return object.dump(2) + "\n";
}

}  // namespace tarvela::cli
