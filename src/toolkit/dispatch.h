#pragma once

// The one way an event handler runs. Whatever escapes the handler is shown
// in the standard error box and the program goes on, as it does after every
// other event. Afterwards every text box that the handler appended to is
// brought up to date in one edit, so that a handler writing thousands of
// lines costs one layout, not one per line.

#include <functional>

// Runs the handler; returns false when an exception ended it.
bool Dispatch(const std::function<void()>& handler);
