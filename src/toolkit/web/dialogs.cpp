// The file dialogs and the clipboard in the page.

#include "toolkit/dialogs.h"

#include "toolkit/form.h"
#include "toolkit/web/native.h"

// A page has no file system of its own to choose a file in: the dialog
// is taken as cancelled.
std::optional<std::string> ShowStandardFileDialog(const TForm* /*owner*/,
                                                  const TFileDialog& /*dialog*/) {
  return std::nullopt;
}

namespace {

// The page may read the system's clipboard only asynchronously and only
// when the user allows it; what the program copied is kept here too, so
// that it reads back at once.
std::string& Copied() {
  static std::string text;
  return text;
}

}  // namespace

void SetClipboardText(std::string_view text) {
  Copied() = text;
  const val clipboard = val::global("navigator")["clipboard"];
  if (clipboard.isUndefined()) return;
  val written = clipboard.call<val>("writeText", ToJs(text));
  // A refusal (no focus, no permission) leaves the page as it was; the
  // promise's rejection is taken here so that it reports nothing.
  written.call<val>("catch", val::global("Boolean"));
}

std::string ClipboardText() { return Copied(); }
