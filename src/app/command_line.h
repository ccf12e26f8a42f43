#pragma once

// The window program's command line: tarvela-battles [--seed N] [ROSTER.json].
// --seed starts the run's sequence at N (or at a battle key SEED+DRAWS)
// instead of the time of day, for a session that plays the same battles
// again; a roster file opens as «Открыть состав…» opens it.

#include <optional>
#include <string>
#include <vector>

#include "engine/battle_key.h"

class TForm1;

inline constexpr const char* WindowProgram = "tarvela-battles";
// The program's name as its boxes are captioned before its window exists.
inline constexpr const char* WindowTitle = "Генератор Битв Тарвелы";

struct TStartOptions {
  std::optional<tarvela::TBattleKey> Seed;
  std::optional<std::string> RosterFile;
};

// The arguments after the program's own name. Throws TInputError, one
// line naming the argument and what is expected.
TStartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// Seeds the window's run and opens its roster file, as the options ask.
void ApplyStartOptions(TForm1& form, const TStartOptions& options);
