// Roster files and NAME:CLASS:LEVEL texts: every input either gives fighters
// that keep the roster's rules or is refused with one readable line; every
// roster accepted is then played, narrated and text-free, and both battles
// must be the same and their report complete.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/battle.h"
#include "engine/battle_record.h"
#include "engine/odds.h"
#include "input/fighter_text.h"
#include "input/input_error.h"
#include "play.h"
#include "refusal.h"
#include "rosterfile/roster.h"

namespace {

void CheckFighters(const std::vector<tarvela::TFighter>& fighters) {
  for (const tarvela::TFighter& f : fighters) {
    if (tarvela::CheckName(f.Name) != tarvela::TNameProblem::None) std::abort();
    if (f.Health != tarvela::FullHealth(f.Level) || f.Active != 1) std::abort();
  }
}

// The seed comes from the input, so that a saved input replays its battle.
std::uint32_t SeedOf(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

void Play(const tarvela::TRosters& rosters, std::uint32_t seed) {
  const tarvela::TBattleRecord record = tarvela::RecordBattle(rosters, {seed, 0});
  if (record.Results.size() != 5 + rosters.Attackers.size() + rosters.Defenders.size()) {
    std::abort();
  }
  if (tarvela::cli::FormatText(record).empty() || tarvela::cli::FormatJson(record).empty()) {
    std::abort();
  }

  // The text-free path is the one the odds mode plays its battles on.
  tarvela::TBattle silent;
  silent.PlaceRosters(rosters);
  tarvela::PlayOddsBattle(silent, seed);
  if (silent.Turns() != record.Turns || (silent.DefendersWon() != 0) != record.DefendersWon ||
      !silent.LineBuffer().empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint32_t seed = SeedOf(text);
  try {
    const tarvela::TRosters rosters = tarvela::ParseRosterJson(text);
    CheckFighters(rosters.Attackers);
    CheckFighters(rosters.Defenders);
    Play(rosters, seed);
  } catch (const tarvela::TInputError& error) {
    tarvela::fuzz::CheckRefusal(error.what());
  }
  try {
    const tarvela::TFighter fighter = tarvela::ParseFighterText(text);
    CheckFighters({fighter});
    // The fighter against its own double, and alone against nobody.
    Play({{fighter}, {fighter}}, seed);
    Play({{fighter}, {}}, seed);
  } catch (const tarvela::TInputError& error) {
    tarvela::fuzz::CheckRefusal(error.what());
  }
  return 0;
}
