// What a menu item does the same on every platform; the item itself is the
// backend's (qt/menus.cpp, win32/menus.cpp).

#include "toolkit/menus.h"

#include "toolkit/dispatch.h"

void TMenuItem::Click() {
  if (!Enabled()) return;
  Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}
