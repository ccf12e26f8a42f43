/*
 * Drives the program's main window on Qt by sending it key and mouse events through QTest. Start
 * has to come first, because it creates the application and Form1, and the free functions reach
 * the controls through that global pointer. Typing and erasing go to whichever widget holds the
 * focus, while clicks go straight to the widget given. The message boxes of the program gather in
 * one list, which the seam fills and the fixture empties.
 */
#include "support.h"

#include <QTabBar>
#include <QTest>

void TWindowFixture::Start() {
  // The lambda keeps its own copy of the pointer, so it appends to the list TakeBoxes empties. It
  // is set before the application exists, so a box shown during start-up is caught too.
  SetMessageBoxSeam([boxes = boxes_](const TMessageBox& box) { boxes->push_back(box); });
  application_ = std::make_unique<TApplication>();
  Application->Initialize();
  Application->CreateForm(&Form1);
  Form1->show();
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TWindowFixture::Reset() {
  ShowSheet(Form1->TabSheet1);
  Click(Form1->Button3);
  Click(Form1->Button4);
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) edit->clear();
  for (TComboBox* box : {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
    box->SetItemIndex(0);
  }
  boxes_->clear();
}

std::vector<TMessageBox> TWindowFixture::TakeBoxes() { return std::exchange(*boxes_, {}); }

void TypeText(QWidget* widget, const QString& text) {
  widget->setFocus(Qt::OtherFocusReason);
  // The focus can land on an inner widget, as with an editable combo box, so the keys follow it.
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  for (const QChar c : text) {
    if (c == u'\n') {
      QTest::keyClick(target, Qt::Key_Return);
    } else {
      // The key code comes from the capital, the text from the character itself: "a" goes as key
      // 0x41 with text "a".
      QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
  }
}

void EraseField(QWidget* widget) {
  widget->setFocus(Qt::OtherFocusReason);
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
}

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

void ShowSheet(TTabSheet* sheet) {
  QTabBar* tabs = Form1->PageControl1->tabBar();
  const int index = Form1->PageControl1->indexOf(sheet);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

namespace {

void Add(TEdit* name, TComboBox* classBox, TComboBox* levelBox, TButton* add,
         const QString& fighter, const QString& className, const QString& level) {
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
