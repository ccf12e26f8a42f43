#include "output.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "exit_codes.h"
#include "interrupt.h"
#include "options.h"
#include "platform.h"

namespace tarvela::cli {

namespace {

// Writes `text` to `out` and flushes it: nothing when it is written, else
// the C library's error code (0 when it set none).
std::optional<int> Put(std::ostream& out, std::string_view text) {
  errno = 0;
  out << text << std::flush;
  if (out) return std::nullopt;
  return errno;
}

int Failed(std::ostream& err, int error, std::string_view lost) {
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

}  // namespace

int WriteOutput(std::ostream& out, std::ostream& err, std::string_view text,
                std::string_view lost) {
  const std::optional<int> error = Put(out, text);
  return error ? Failed(err, *error, lost) : ExitOk;
}

int WriteStoppableOutput(std::ostream& out, std::ostream& err, std::string_view text,
                         std::string_view lost) {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::condition_variable finished;
  bool written = false;
  // The write itself cannot be woken (a signal's handler resumes it), so a
  // watch beside it ends the program once the time is up. It says so
  // while holding the lock, so that the write, done just then, adds no line
  // of its own; and it ends the program without flushing anything, which
  // would wait on the same reader again.
  const auto watch = [&] {
    std::unique_lock lock(mutex);
    std::optional<Clock::time_point> deadline;
    while (!written) {
      if (!deadline && TInterruptGuard::Signal() != 0) deadline = Clock::now() + StopGrace;
      if (deadline && Clock::now() >= *deadline) {
        // stderr would flush stdout first, which waits with the write.
        err.tie(nullptr);
        err << ProgramName
            << ": вывод не записан в stdout: читающая вывод программа не принимает его, а "
               "программу остановили"
            << lost << std::endl;
        std::_Exit(ExitInterrupted(TInterruptGuard::Signal()));
      }
      finished.wait_for(lock, std::chrono::milliseconds(10));
    }
  };
  std::thread watcher;
  try {
    watcher = std::thread(watch);
  } catch (const std::system_error&) {
    // No thread to spare: the text is written as any other, unwatched.
  } catch (const std::bad_alloc&) {
    // Nor the memory for one: the same.
  }
  const std::optional<int> error = Put(out, text);
  {
    const std::lock_guard lock(mutex);
    written = true;
  }
  finished.notify_one();
  if (watcher.joinable()) watcher.join();
  return error ? Failed(err, *error, lost) : ExitOk;
}

void AnnounceSeed(std::ostream& err, std::uint32_t seed, std::string_view what) {
  err << ProgramName << ": зерно " << seed << "; повторить " << what << ": --seed " << seed
      << std::endl;
}

}  // namespace tarvela::cli
