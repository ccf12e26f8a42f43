// The standard message box on Qt 6 Widgets.

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "toolkit/message_box.h"
#include "toolkit/qt/native.h"

void ShowStandardMessageBox(const TMessageBox& box) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    // No window system yet (or any more): the terminal is all there is.
    std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), box.Text.c_str());
    return;
  }
  QMessageBox::Icon icon = QMessageBox::Information;
  if (box.Type == TMsgDlgType::mtWarning) icon = QMessageBox::Warning;
  if (box.Type == TMsgDlgType::mtError) icon = QMessageBox::Critical;
  QMessageBox dialog(icon, ToQString(box.Caption), ToQString(box.Text), QMessageBox::Ok,
                     QApplication::activeWindow());
  dialog.exec();
}
