// The standard message box on Qt 6 Widgets.

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "toolkit/message_box.h"
#include "toolkit/qt/native.h"

namespace {

// Qt breaks a box's lines at blanks only, so a long path or word would
// make the box wider than the screen: a long run without a blank is given
// invisible break points (U+200B) after each folder separator and every
// few dozen characters. The box shows the same characters.
QString Breakable(const QString& text) {
  constexpr int LongestRun = 40;
  QString shown;
  shown.reserve(text.size() + text.size() / LongestRun + 1);
  int run = 0;
  for (const QChar c : text) {
    shown += c;
    run = c.isSpace() ? 0 : run + 1;
    if ((run > 1 && (c == u'/' || c == u'\\')) || run >= LongestRun) {
      shown += QChar(0x200B);
      run = 0;
    }
  }
  return shown;
}

}  // namespace

void ShowStandardMessageBox(const TMessageBox& box) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    // No window system yet (or any more): the terminal is all there is.
    std::fprintf(stderr, "%s: %s\n", box.Caption.c_str(), box.Text.c_str());
    return;
  }
  QMessageBox::Icon icon = QMessageBox::Information;
  if (box.Type == TMsgDlgType::mtWarning) icon = QMessageBox::Warning;
  if (box.Type == TMsgDlgType::mtError) icon = QMessageBox::Critical;
  QMessageBox dialog(icon, ToQString(box.Caption), Breakable(ToQString(box.Text)), QMessageBox::Ok,
                     QApplication::activeWindow());
  dialog.exec();
}
