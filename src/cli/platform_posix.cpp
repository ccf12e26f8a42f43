/*
 * Answers on POSIX systems what the command line asks of its platform: the arguments, the state of
 * the standard streams, the cores and the help's own lines. The functions share no state of their
 * own. A failed system call raises no error but becomes an answer, such as false, 0 or «закрыт».
 */
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "odds_mode.h"
#include "platform.h"
#include "platform/arguments.h"

namespace tarvela::cli {

// The arguments and the paths are bytes, in UTF-8 when the user's locale
// is, and are passed on as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Qualified, since the bare name would call this function itself.
  return tarvela::ProgramArguments(argc, argv);
}

void PrepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool StandardOutputGone() {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !(S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode))) {
    return false;
  }
  // A pipe with no reader left polls as an error at once.
  pollfd ready{STDOUT_FILENO, POLLOUT, 0};
  // The zero timeout makes poll return at once; POLLERR and POLLHUP are reported although only
  // POLLOUT is asked for.
  return ::poll(&ready, 1, 0) == 1 && (ready.revents & (POLLERR | POLLHUP)) != 0;
}

bool IsSystemHelpWord(std::string_view /*word*/) { return false; }

// The four trailing spaces take the place of ", /?" on Windows, so the help's description column
// stays in line.
std::string_view HelpFlags() { return "-h, --help    "; }

std::string_view HelpExamples() {
  return R"(  tarvela-battles-cli -r /usr/share/doc/tarvela-battles/examples/roster.json --seed 42
  tarvela-battles-cli -a 'Альфа:маг:2' -d 'Бета:боец:3' -d 'Гамма:вампир:4' --seed 2 --json
  tarvela-battles-cli -r /usr/share/doc/tarvela-battles/examples/roster.json --odds 100000
  tarvela-battles-cli -a 'Альфа:маг:3' -d 'Бета:боец:4' --exact
)";
}

std::string_view HelpStoppedStatus() {
  return R"(128 + номер
сигнала — расчёт прерван сигналом (130 — Ctrl-C, 143 — SIGTERM,
129 — SIGHUP): --odds выводит цифры сыгранных битв, --exact — ничего.
)";
}

std::string StandardInputFault() {
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0) return "закрыт";
  if ((flags & O_ACCMODE) == O_WRONLY) return "открыт только для записи";
  struct stat in {};
  // A folder can be opened for reading, so the flags alone do not show it.
  if (::fstat(STDIN_FILENO, &in) == 0 && S_ISDIR(in.st_mode)) return "это папка";
  return {};
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 0;
}

std::int32_t AvailableCores() {
  std::int32_t cores = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  // Used when the affinity call fails; hardware_concurrency may itself return 0, which the clamp
  // raises to 1.
  if (cores <= 0) cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, MaxOddsJobs);
}

}  // namespace tarvela::cli
