#pragma once

// A battle as a link: the address of the page that plays it, then after '#'
// the teams and the key as the window's start options,
//   BASE#a=NAME:CLASS:LEVEL&...&d=NAME:CLASS:LEVEL&...&seed=SEED%2BDRAWS
// each value percent-encoded UTF-8. The page reads `a=` as -a, `d=` as -d
// and `seed=` as --seed, with the command line's rules and refusals.

#include <string>
#include <string_view>

#include "engine/battle_key.h"
#include "engine/rosters.h"

namespace tarvela {

// Every byte but the unreserved letters, digits, "-._~" and ':' as %XX
// (capital hex digits), so that '&', '#', '+', '%' and blanks in a name
// stay in the value they belong to.
std::string PercentEncoded(std::string_view text);

// The link that opens these teams and plays the battle of this key; `base`
// is the page's address without a fragment.
std::string BattleLink(std::string_view base, const TRosters& rosters, const TBattleKey& key);

}  // namespace tarvela
