// The file dialogs' seam, the same on every platform; the dialogs and the
// clipboard themselves are the backend's (qt/dialogs.cpp,
// win32/dialogs.cpp).

#include "toolkit/dialogs.h"

#include <utility>

namespace {

TFileDialogSeam& Seam() {
  static TFileDialogSeam seam;
  return seam;
}

}  // namespace

std::optional<std::string> ExecuteFileDialog(const TForm* owner, const TFileDialog& dialog) {
  if (Seam()) return Seam()(dialog);
  return ShowStandardFileDialog(owner, dialog);
}

TFileDialogSeam SetFileDialogSeam(TFileDialogSeam seam) {
  return std::exchange(Seam(), std::move(seam));
}
