#include <windows.h>

#include "interrupt.h"

namespace tarvela::cli {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};

// Ctrl-C and Ctrl-Break reach a console program as control events, handled
// on a thread of their own. Each stops the run as SIGINT does; a second
// while it stops changes nothing.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  int none = 0;
  firstSignal.compare_exchange_strong(none, SIGINT);
  interrupted.store(true);
  return TRUE;
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
  interrupted.store(false);
  firstSignal.store(0);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

TInterruptGuard::~TInterruptGuard() {
  // After a stop the program is on its way out with the figures written: a
  // further Ctrl-C while it ends must not change its status.
  if (firstSignal.load() == 0) SetConsoleCtrlHandler(OnControl, FALSE);
}

const std::atomic<bool>& TInterruptGuard::Interrupted() { return interrupted; }

int TInterruptGuard::Signal() { return firstSignal.load(); }

void TInterruptGuard::Stop() { interrupted.store(true); }

}  // namespace tarvela::cli
