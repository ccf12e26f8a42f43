#include "toolkit/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <utility>

namespace {

TMessageBoxSeam& Seam() {
  static TMessageBoxSeam seam;
  return seam;
}

void ShowStandardBox(const TMessageBox& box) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    // No window system yet (or any more): the terminal is all there is.
    std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), box.Text.c_str());
    return;
  }
  QMessageBox::Icon icon = QMessageBox::Information;
  if (box.Type == TMsgDlgType::mtWarning) icon = QMessageBox::Warning;
  if (box.Type == TMsgDlgType::mtError) icon = QMessageBox::Critical;
  QMessageBox dialog(icon, QString::fromStdString(box.Caption), QString::fromStdString(box.Text),
                     QMessageBox::Ok, QApplication::activeWindow());
  dialog.exec();
}

}  // namespace

void ShowMessageBox(TMsgDlgType type, std::string_view caption, std::string_view text) {
  const TMessageBox box{type, std::string(caption), std::string(text)};
  if (Seam()) {
    Seam()(box);
  } else {
    ShowStandardBox(box);
  }
}

TMessageBoxSeam SetMessageBoxSeam(TMessageBoxSeam seam) {
  return std::exchange(Seam(), std::move(seam));
}
