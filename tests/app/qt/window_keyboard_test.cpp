// The window on Qt as it opens: the focus starts where the tab order puts
// it, and the frame Qt draws on the active tab shows where it is; F10 and
// Alt with a menu's access key open the menu, as Linux desktops have it.
// The keys themselves are tested on every platform (keyboard_test.cpp).

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "support.h"

namespace {

QTabBar* Tabs() { return Native(*Form1->PageControl1)->tabBar(); }

QMenuBar* Bar() { return NativeWindow(*Form1)->findChild<QMenuBar*>(); }

// The menu open on the bar, or null.
QMenu* OpenMenu() {
  for (QAction* action : Bar()->actions()) {
    if (action->menu()->isVisible()) return action->menu();
  }
  return nullptr;
}

}  // namespace

class WindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(window_.Start()); }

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

  void theMenusOpenFromTheKeyboard() {
    struct TCase {
      const char* Keys;
      Qt::Key Key;
      Qt::KeyboardModifiers Modifiers;
      const char16_t* Text;  // what the key types, for a letter
      int Menu;
    };
    const TCase cases[] = {
        {"F10", Qt::Key_F10, Qt::NoModifier, u"", 0},
        {"Alt+Ф", static_cast<Qt::Key>(U'Ф'), Qt::AltModifier, u"ф", 0},
        {"Alt+Б", static_cast<Qt::Key>(U'Б'), Qt::AltModifier, u"б", 2},
    };
    for (const TCase& entry : cases) {
      Native(*Form1->Edit1)->setFocus(Qt::OtherFocusReason);
      QVERIFY(OpenMenu() == nullptr);
      QTest::sendKeyEvent(QTest::Click, Native(*Form1->Edit1), entry.Key,
                          QString::fromUtf16(entry.Text), entry.Modifiers);
      QVERIFY2(QTest::qWaitFor([] { return OpenMenu() != nullptr; }, 2000), entry.Keys);
      QCOMPARE(OpenMenu(), Bar()->actions().at(entry.Menu)->menu());
      OpenMenu()->close();
      QVERIFY(QTest::qWaitFor([] { return OpenMenu() == nullptr; }, 2000));
    }
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
