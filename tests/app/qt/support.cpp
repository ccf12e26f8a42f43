/*
 * Drives the real Qt widgets behind Form1 with synthesized mouse and key events, so the form's
 * handlers run through Qt's event delivery. The typing helpers depend on focus: each gives its
 * control the focus, then sends keys to whichever widget holds it. Filling in a fighter chains
 * erasing, typing and a click on the add button. The two process runners wait for a child process
 * and collect its exit code and output.
 */
#include "support.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabBar>
#include <QTest>

void ResetWindow(TWindowFixture& window) {
  ShowSheet(Form1->TabSheet1);
  Click(Form1->Button3);
  Click(Form1->Button4);
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) Native(*edit)->clear();
  for (TComboBox* box : {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
    box->SetItemIndex(0);
  }
  // Taken last, so boxes raised by the clicks above are dropped too.
  window.TakeBoxes();
}

bool Activate(const TForm* form) {
  QWidget* window = NativeWindow(*form);
  window->activateWindow();
  // The offscreen platform takes the request as it comes and may leave the
  // owner active; the window is made active as a click on it would.
  if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window) && QApplication::activeWindow() == window;
}

void TypeText(const TControl* control, const QString& text) {
  QWidget* widget = Native(*control);
  widget->setFocus(Qt::OtherFocusReason);
  // The focus may pass to a proxy widget, so the keys follow it; when no widget holds the focus,
  // they go to the control itself.
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  for (const QChar c : text) {
    if (c == u'\n') {
      QTest::keyClick(target, Qt::Key_Return);
    } else {
      // Qt's letter key codes are the upper-case ones, while the text keeps its case: 'a' is sent
      // as key 0x41 with the text "a".
      QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
  }
}

void EraseField(const TControl* control) {
  QWidget* widget = Native(*control);
  widget->setFocus(Qt::OtherFocusReason);
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
}

void Click(const TControl* button) { QTest::mouseClick(Native(*button), Qt::LeftButton); }

void ShowSheet(TTabSheet* sheet) {
  QTabBar* tabs = Native(*Form1->PageControl1)->tabBar();
  const int index = Native(*Form1->PageControl1)->indexOf(Native(*sheet));
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

namespace {

void Add(TEdit* name, TComboBox* classBox, TComboBox* levelBox, TButton* add,
         const QString& fighter, const QString& className, const QString& level) {
  // Each field is emptied first, since typed text would otherwise join what the previous call left
  // there.
  EraseField(name);
  TypeText(name, fighter);
  EraseField(classBox);
  TypeText(classBox, className);
  EraseField(levelBox);
  TypeText(levelBox, level);
  Click(add);
}

}  // namespace

void AddAttacker(const QString& name, const QString& className, const QString& level) {
  Add(Form1->Edit1, Form1->ComboBox1, Form1->ComboBox2, Form1->Button1, name, className, level);
}

void AddDefender(const QString& name, const QString& className, const QString& level) {
  Add(Form1->Edit2, Form1->ComboBox3, Form1->ComboBox4, Form1->Button5, name, className, level);
}

QStringList LinesOf(TMemo* memo) {
  QStringList lines;
  const int count = memo->Lines->Count();
  for (int i = 0; i < count; ++i) lines << QString::fromStdString(memo->Lines->Strings(i));
  return lines;
}

TRun RunCli(const QStringList& arguments) {
  QProcess cli;
  cli.start(TARVELA_CLI, arguments);
  // False also when the process could not start. Partial output is then dropped, and the QProcess
  // destructor kills a child still running.
  if (!cli.waitForFinished(120000)) return {};
  return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

TRun RunShell(const QString& command) {
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Only the child's copy of the environment changes. With the program in /opt/bin and
  // PATH=/usr/bin, the shell searches /opt/bin:/usr/bin.
  environment.insert("PATH",
                     QFileInfo(TARVELA_CLI).absolutePath() + ":" + environment.value("PATH"));
  shell.setProcessEnvironment(environment);
  shell.start("sh", {"-c", command});
  if (!shell.waitForFinished(120000)) return {};
  return {shell.exitCode(), shell.readAllStandardOutput(), shell.readAllStandardError()};
}
