/*
 * Turns a finished battle record into one string, plain text or indented JSON, and leaves the
 * writing to the caller.
 */
#include "play.h"

#include <nlohmann/json.hpp>

#include "engine/battle_key.h"
#include "reports/report_text.h"

namespace tarvela::cli {

std::string FormatText(const TBattleRecord& record) {
  return BattleText(record.Log, record.Results);
}

std::string FormatJson(const TBattleRecord& record) {
  // Keys in the order a reader expects them, not sorted.
  nlohmann::ordered_json object;
  object["seed"] = record.Seed;
  if (record.Draws != 0) object["key"] = record.Key().Text();
  object["log"] = record.Log;
  object["results"] = record.Results;
  object["winner"] = record.DefendersWon ? "defenders" : "attackers";
  object["turns"] = record.Turns;
  // dump throws on a string that is not valid UTF-8, so the record's lines must be UTF-8.
  return object.dump(2) + "\n";
}

}  // namespace tarvela::cli
