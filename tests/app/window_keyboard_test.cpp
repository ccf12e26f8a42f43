// The window under the keyboard alone: the focus starts where the tab order
// puts it and shows where it is, and Enter presses the button that has it.

#include <QImage>
#include <QTabBar>
#include <QTest>
#include <map>

#include "support.h"

namespace {

QTabBar* Tabs() { return Native(*Form1->PageControl1)->tabBar(); }

// Every button of the window, as the toolkit knows it.
std::vector<TButton*> Buttons() {
  std::vector<TButton*> buttons;
  for (QPushButton* widget : NativeWindow(*Form1)->findChildren<QPushButton*>()) {
    auto* button = dynamic_cast<TButton*>(Form1->FindComponent(widget->objectName().toStdString()));
    if (button != nullptr) buttons.push_back(button);
  }
  return buttons;
}

// Counts the clicks of every button, with the sender each got, in place of
// what the buttons do; the handlers come back when it goes.
class TClickCounter {
 public:
  TClickCounter() {
    for (TButton* button : Buttons()) {
      saved_[button] = button->OnClick;
      button->OnClick = [this, button](TObject* sender) {
        ++clicks_[button];
        if (sender != button) ++wrongSenders_;
      };
    }
  }
  ~TClickCounter() {
    for (auto& [button, handler] : saved_) button->OnClick = handler;
  }
  TClickCounter(const TClickCounter&) = delete;  // it restores the handlers once
  TClickCounter& operator=(const TClickCounter&) = delete;

  // The buttons clicked since the last call, each with its count.
  std::map<TButton*, int> Take() { return std::exchange(clicks_, {}); }
  // Clicks whose Sender was not the button clicked.
  int WrongSenders() const { return wrongSenders_; }

 private:
  std::map<TButton*, TNotifyEvent> saved_;
  std::map<TButton*, int> clicks_;
  int wrongSenders_ = 0;
};

// Brings the sheet that holds the widget to the front.
void ShowSheetOf(QWidget* widget) {
  QTabWidget* pages = Native(*Form1->PageControl1);
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->widget(i)->isAncestorOf(widget)) pages->setCurrentIndex(i);
  }
}

}  // namespace

class WindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_.Start(); }

  // Runs first, on the window as it opens: the tabs, first in the tab
  // order, have the focus, and the active tab shows it with a frame that
  // is drawn only while they have it.
  void theFocusStartsOnTheTabsAndShows() {
    QCOMPARE(QApplication::focusWidget(), Tabs());
    const QImage focused = Tabs()->grab().toImage();
    Tabs()->clearFocus();
    QVERIFY(!Tabs()->hasFocus());
    const QImage unfocused = Tabs()->grab().toImage();
    Tabs()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focused.size(), unfocused.size());

    // The frame: pixels that differ, every one inside the active tab, and
    // enough of them to draw its outline.
    const QRect active = Tabs()->tabRect(Tabs()->currentIndex());
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y) {
      for (int x = 0; x < focused.width(); ++x) {
        if (focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
        QVERIFY2(active.contains(x, y), qPrintable(QString("%1,%2 outside the tab").arg(x).arg(y)));
        ++changed;
      }
    }
    QVERIFY2(changed >= active.width() - 8, qPrintable(QString::number(changed)));

    // The tab order goes on from the tabs to the attacker's name.
    QTest::keyClick(Tabs(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Native(*Form1->Edit1));
  }

  void aKeyOnAFocusedButtonClicksIt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  }

  void aKeyOnAFocusedButtonClicksIt() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const std::vector<TButton*> buttons = Buttons();
    QCOMPARE(buttons.size(), std::size_t{5});
    TClickCounter counter;
    for (TButton* button : buttons) {
      QWidget* widget = Native(*button);
      ShowSheetOf(widget);
      widget->setFocus(Qt::TabFocusReason);
      QVERIFY(widget->hasFocus());
      QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      const std::map<TButton*, int> clicked = counter.Take();
      QVERIFY2(clicked == (std::map<TButton*, int>{{button, 1}}), button->Name().c_str());
    }
    QCOMPARE(counter.WrongSenders(), 0);
  }

  // Enter is a button's only where the button has the focus: in a field,
  // a selector, a text box or on the tabs it presses nothing.
  void enterElsewhereClicksNoButton() {
    TClickCounter counter;
    for (TControl* control : std::initializer_list<TControl*>{
             Form1->Edit1, Form1->ComboBox1, Form1->ComboBox4, Form1->Edit2, Form1->Memo1,
             Form1->Memo3, Form1->Memo4, Form1->PageControl1}) {
      QWidget* widget = Native(*control);
      ShowSheetOf(widget);
      widget->setFocus(Qt::TabFocusReason);
      QVERIFY2(widget->hasFocus(), control->Name().c_str());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
      QVERIFY2(counter.Take().empty(), control->Name().c_str());
    }
    // Nor does Ctrl+Enter or Alt+Enter on a button, which shortcuts may take.
    ShowSheetOf(Native(*Form1->Button1));
    Native(*Form1->Button1)->setFocus(Qt::TabFocusReason);
    QVERIFY(Native(*Form1->Button1)->hasFocus());
    for (const Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::AltModifier}) {
      QTest::keyClick(Native(*Form1->Button1), Qt::Key_Return, held);
      QVERIFY(counter.Take().empty());
    }
  }

  // The real handlers behind the keys: Enter on «Добавить» adds the fighter
  // the fields describe, on «НАЧАТЬ» plays the battle.
  void enterOnTheButtonsRunsTheirHandlers() {
    window_.Reset();
    TypeText(Form1->Edit1, "Альфа");
    Native(*Form1->Button1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Native(*Form1->Button1), Qt::Key_Return);
    QTest::keyClick(Native(*Form1->Button1), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(LinesOf(Form1->Memo1),
             QStringList({"Альфа - маг вне категорий", "Альфа - маг вне категорий"}));

    ShowSheet(Form1->TabSheet2);
    Native(*Form1->Button6)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Native(*Form1->Button6), Qt::Key_Return);
    QVERIFY(!LinesOf(Form1->Memo4).isEmpty());
    QCOMPARE(window_.TakeBoxes().size(), std::size_t{0});
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
