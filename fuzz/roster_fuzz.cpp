// Roster files and NAME:CLASS:LEVEL texts: every input either gives fighters
// that keep the roster's rules or is refused with one readable line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "input_error.h"
#include "refusal.h"
#include "roster.h"

namespace {

void CheckFighters(const std::vector<tarvela::TFighter>& fighters) {
  for (const tarvela::TFighter& f : fighters) {
    if (tarvela::CheckName(f.Name) != tarvela::TNameProblem::None) std::abort();
    if (f.Health != tarvela::FullHealth(f.Level) || f.Active != 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const tarvela::cli::TRosters rosters = tarvela::cli::ParseRosterJson(text);
    CheckFighters(rosters.Attackers);
    CheckFighters(rosters.Defenders);
  } catch (const tarvela::cli::TInputError& error) {
    tarvela::fuzz::CheckRefusal(error.what());
  }
  try {
    CheckFighters({tarvela::cli::ParseFighterText(text)});
  } catch (const tarvela::cli::TInputError& error) {
    tarvela::fuzz::CheckRefusal(error.what());
  }
  return 0;
}
