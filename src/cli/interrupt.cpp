#include "interrupt.h"

#include <iterator>

namespace tarvela::cli {

namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  firstSignal.compare_exchange_strong(none, signal);
  interrupted.store(true);
}

}  // namespace

TInterruptGuard::TInterruptGuard() : previous_() {
  interrupted.store(false);
  firstSignal.store(0);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // While one stop signal is handled the others wait; an interrupted write
  // is resumed, not failed.
  sigemptyset(&action.sa_mask);
  for (const int signal : StopSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
    sigaction(StopSignals[i], nullptr, &previous_[i]);
    // A signal the program was started to ignore (nohup, a background job
    // of a script) stays ignored.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(StopSignals[i], &action, nullptr);
  }
}

TInterruptGuard::~TInterruptGuard() {
  // After a stop the program is on its way out with the figures written: a
  // further signal while it ends must not turn its status into a kill.
  if (firstSignal.load() != 0) return;
  for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
    sigaction(StopSignals[i], &previous_[i], nullptr);
  }
}

const std::atomic<bool>& TInterruptGuard::Interrupted() { return interrupted; }

int TInterruptGuard::Signal() { return firstSignal.load(); }

void TInterruptGuard::Stop() { interrupted.store(true); }

}  // namespace tarvela::cli
