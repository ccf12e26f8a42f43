#pragma once

// Dots per inch: the program's declaration that it scales its windows for
// each monitor itself, and what it needs to know to do so.

#include "toolkit/win32/native.h"

// Before the first window: Windows then leaves the scaling to the program.
void DeclareDpiAwareness();

// The dots per inch of the monitor that shows the point of the screen.
int DpiAt(POINT point);

// The outer frame of a window of that style, with a menu bar or without,
// around an inside of that size, from (0, 0) at the inside's top left
// corner, at the dots per inch given.
RECT FrameAround(SIZE inside, DWORD style, DWORD exStyle, bool menu, int dpi);
