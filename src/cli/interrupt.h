#pragma once

// Ctrl-C during an odds run: while a TInterruptGuard lives, SIGINT only
// raises a flag that the run polls, so it can stop and still print what it
// has counted. A second Ctrl-C ends the program at once, as usual. On
// Windows the same holds for Ctrl-C and Ctrl-Break (interrupt_windows.cpp).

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

  // Set once SIGINT has arrived since the guard was made.
  static const std::atomic<bool>& Interrupted();

 private:
#ifndef _WIN32
  struct sigaction previous_;
#endif
};

}  // namespace tarvela::cli
