#include <windows.h>

#include "interrupt.h"

namespace tarvela::cli {

namespace {

std::atomic<bool> interrupted{false};

// Ctrl-C and Ctrl-Break reach a console program as control events, handled
// on a thread of their own. The first stops the run; a second finds the
// flag set and is left to the system's handler, which ends the program at
// once, as usual.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
  interrupted.store(false);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

TInterruptGuard::~TInterruptGuard() { SetConsoleCtrlHandler(OnControl, FALSE); }

const std::atomic<bool>& TInterruptGuard::Interrupted() { return interrupted; }

}  // namespace tarvela::cli
