#pragma once

// What the toolkit's own tests need of a platform, beside the toolkit's
// interface: the application started once with every message box caught,
// a button clicked as a user clicks it, and what a control shows on the
// screen, read from the platform's own control.

#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/message_box.h"

// Starts the application once per test program; boxes are caught from then on.
void StartToolkit();
// The boxes shown since the last call.
std::vector<TMessageBox> TakeToolkitBoxes();
// A click on the button, handled as the message loop handles it.
void ClickButton(const TButton& button);
// A text box's lines as its platform control shows them.
std::vector<std::string> ShownLines(const TMemo& memo);
// How far the platform's progress bar shows itself come.
int ShownPosition(const TProgressBar& bar);
