// The toolkit's tests' needs on Windows: the messages a click sends, and
// what the Win32 controls hold.

#include "toolkit_hands.h"

#include "support.h"

void StartToolkit() { StartWindow(); }

std::vector<TMessageBox> TakeToolkitBoxes() { return TakeBoxes(); }

void ClickButton(const TButton& button) { Click(&button); }

std::vector<std::string> ShownLines(const TMemo& memo) { return LinesOf(&memo); }

int ShownPosition(const TProgressBar& bar) {
  return static_cast<int>(SendMessageW(Native(bar), PBM_GETPOS, 0, 0));
}
