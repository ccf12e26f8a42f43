#pragma once

// The pictures of an odds run, drawn on a paint box's canvas: each side's
// win rate as a bar with its 95 % interval (and the exact chance as a mark,
// when the battle was solved), a histogram of the turns a battle took, and
// each fighter's share of battles ended in the fight as a bar beside its
// roster line.

#include <optional>

#include "engine/exact.h"
#include "engine/odds.h"
#include "engine/rosters.h"
#include "toolkit/controls.h"

struct TOddsPicture {
  const tarvela::TOddsResult* Result = nullptr;  // none yet: only a hint is drawn
  const tarvela::TRosters* Rosters = nullptr;
  const tarvela::TExactResult* Exact = nullptr;  // solved, or null
  bool Running = false;
};

void DrawOddsPicture(TCanvas& canvas, int width, int height, const TOddsPicture& picture);
