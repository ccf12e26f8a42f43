#pragma once

// What both programs start from, read by one reader for the window program
// and the command line: the fighters of -a and -d, the seed or battle key
// of --seed and a roster file. Each program adds its own options to the
// same command line (input/command_line.h) and words its refusals.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/battle_key.h"
#include "engine/fighter.h"
#include "input/command_line.h"
#include "input/fighter_text.h"

namespace tarvela {

// A fighter given by -a or -d: parsed once, and its text as given, which
// only a printed replay command uses. Made from a text, it parses it and
// throws TInputError.
struct TFighterArg {
  TFighterArg(const std::string& text) : Text(text), Fighter(ParseFighterText(text)) {}
  TFighterArg(const char* text) : TFighterArg(std::string(text)) {}
  // A fighter read some other way, and its text.
  TFighterArg(std::string text, TFighter fighter)
      : Text(std::move(text)), Fighter(std::move(fighter)) {}

  std::string Text;
  TFighter Fighter;
};

struct TStartOptions {
  // The fighters of -a and -d, in the order given; they join a roster
  // file's own, after them.
  std::vector<TFighterArg> Attackers;
  std::vector<TFighterArg> Defenders;
  std::optional<std::string> RosterFile;
  // Without a seed the run takes the time of day. A battle key SEED+DRAWS
  // gives its seed and the draws to skip before the battle; SeedText is
  // --seed's value as given.
  std::optional<TBattleKey> Seed;
  std::string SeedText;
};

// The fighters of a side's arguments.
std::vector<TFighter> Fighters(const std::vector<TFighterArg>& args);

// How a program names its start options beyond the long names both take
// (--attacker, -a, --defender, -d, --seed).
struct TStartOptionNames {
  bool SeedLetter = false;    // -s for --seed
  bool RosterOption = false;  // -r, --roster FILE; otherwise the program takes the file its own way
};

// Adds -a, -d, the roster option if named and --seed to `line`, each
// filling its field of `options` as it is read.
void AddStartOptions(TCommandLine& line, TStartOptions& options, const TStartOptionNames& names);

}  // namespace tarvela
