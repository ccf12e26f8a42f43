#include "interrupt.h"

namespace tarvela::cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

TInterruptGuard::TInterruptGuard() : previous_() {
  interrupted.store(false);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The handler is used once; the next SIGINT has the default effect.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &previous_);
}

TInterruptGuard::~TInterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }

const std::atomic<bool>& TInterruptGuard::Interrupted() { return interrupted; }

}  // namespace tarvela::cli
