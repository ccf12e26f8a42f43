#pragma once

// The true chances of a solved battle, as the command line's --exact
// reports them and as the odds window shows them beside its estimate.

#include <string>

#include "engine/exact.h"
#include "engine/rosters.h"

namespace tarvela {

// --exact's report, in Russian text with six decimals or as one JSON
// object; each ends with a newline.
std::string FormatExactText(const TExactResult& result, const TRosters& rosters);
std::string FormatExactJson(const TExactResult& result, const TRosters& rosters);

// The chances in percent, marked as worked out rather than played, to
// follow an odds report; it starts with an empty line and ends with a
// newline.
std::string FormatExactBesideOdds(const TExactResult& result, const TRosters& rosters);

}  // namespace tarvela
