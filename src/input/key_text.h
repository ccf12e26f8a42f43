#pragma once

// A seed or a battle key as the user types it, read the same way by the
// command line's --seed, the window's --seed and its replay dialog.

#include <string_view>

#include "engine/battle_key.h"

namespace tarvela {

// N (0 to 4294967295), the key N+0, or SEED+DRAWS with DRAWS from 0 to
// MaxKeyDraws, in decimal digits alone. Throws TInputError naming the text
// and what is expected.
TBattleKey ParseBattleKey(std::string_view text);

}  // namespace tarvela
