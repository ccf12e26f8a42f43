#pragma once

// The report of an odds run, the same in the window and on the command
// line: Russian text, or one JSON object.

#include <string>
#include <string_view>

#include "engine/odds.h"
#include "engine/rosters.h"

namespace tarvela {

// The report: `replay` is printed with the underdog's seed, when there is
// one. Each ends with a newline.
std::string FormatOddsText(const TOddsResult& result, const TRosters& rosters,
                           std::string_view replay);
std::string FormatOddsJson(const TOddsResult& result, const TRosters& rosters);

}  // namespace tarvela
