#include "output.h"

#include <ostream>

#include "exit_codes.h"
#include "options.h"

namespace tarvela::cli {

int WriteOutput(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text << std::flush;
  if (out) return ExitOk;
  err << ProgramName << ": не удалось записать вывод в stdout\n";
  return ExitFailed;
}

void AnnounceSeed(std::ostream& err, std::uint32_t seed, std::string_view what) {
  err << ProgramName << ": зерно " << seed << "; повторить " << what << ": --seed " << seed
      << std::endl;
}

}  // namespace tarvela::cli
