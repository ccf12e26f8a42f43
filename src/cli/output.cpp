#include "output.h"

#include <cerrno>
#include <ostream>

#include "exit_codes.h"
#include "options.h"
#include "platform.h"

namespace tarvela::cli {

int WriteOutput(std::ostream& out, std::ostream& err, std::string_view text,
                std::string_view lost) {
  errno = 0;
  out << text << std::flush;
  if (out) return ExitOk;
  const int error = errno;
  err << ProgramName << ": вывод не записан в stdout";
  // Windows' C runtime does not always say EPIPE of a pipe whose reader
  // has gone; the pipe itself tells.
  if (error == EPIPE || (error != ENOSPC && StandardOutputGone())) {
    err << ": читающая вывод программа закрыла канал";
  }
  if (error == ENOSPC) err << ": нет места на диске";
  err << lost << '\n';
  return ExitFailed;
}

void AnnounceSeed(std::ostream& err, std::uint32_t seed, std::string_view what) {
  err << ProgramName << ": зерно " << seed << "; повторить " << what << ": --seed " << seed
      << std::endl;
}

}  // namespace tarvela::cli
