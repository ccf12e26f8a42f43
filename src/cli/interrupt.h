#pragma once

// Stop signals during an odds run or an exact solve. While a
// TInterruptGuard lives, SIGINT (Ctrl-C), SIGTERM (as `timeout` and `kill`
// send it) and SIGHUP (a closed terminal) only raise a flag that the run
// polls, so that it stops and still writes what it has counted; a second
// signal while it stops changes nothing. A signal the program was started
// to ignore stays ignored. Once the guard is gone they have their usual
// effect again, unless one came: then the program is ending, and later
// ones still change nothing. On Windows Ctrl-C and Ctrl-Break stop the run
// as SIGINT does (interrupt_windows.cpp).

#include <atomic>
#include <csignal>

namespace tarvela::cli {

class TInterruptGuard {
 public:
  TInterruptGuard();
  ~TInterruptGuard();
  // One process-wide handler: neither copied nor moved.
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

  // Set once a stop signal has arrived since the guard was made.
  static const std::atomic<bool>& Interrupted();
  // The number of the first stop signal since the guard was made, or 0.
  static int Signal();
  // Stops the run as a signal would, but leaves Signal() as it is: for a
  // run whose output can no longer arrive.
  static void Stop();

 private:
#ifndef _WIN32
  struct sigaction previous_[3];
#endif
};

}  // namespace tarvela::cli
