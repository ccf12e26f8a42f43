// The seam every message box goes through; the standard box itself is the
// backend's.

#include "toolkit/message_box.h"

#include <utility>

namespace {

TMessageBoxSeam& Seam() {
  static TMessageBoxSeam seam;
  return seam;
}

}  // namespace

void ShowMessageBox(TMsgDlgType type, std::string_view caption, std::string_view text) {
  const TMessageBox box{type, std::string(caption), std::string(text)};
  if (Seam()) {
    Seam()(box);
  } else {
    ShowStandardMessageBox(box);
  }
}

TMessageBoxSeam SetMessageBoxSeam(TMessageBoxSeam seam) {
  return std::exchange(Seam(), std::move(seam));
}
