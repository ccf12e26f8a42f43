// What a timer does the same on every platform; the timer itself is the
// backend's (qt/timer.cpp, win32/timer.cpp).

#include "toolkit/timer.h"

#include "toolkit/dispatch.h"

void TTimer::Fire() {
  Dispatch([this] {
    if (OnTimer) OnTimer(this);
  });
}
