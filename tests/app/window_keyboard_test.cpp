// The window on Qt as it opens: the focus starts where the tab order puts
// it, and the frame Qt draws on the active tab shows where it is. The keys
// themselves are tested on every platform (keyboard_test.cpp).

#include <QImage>
#include <QTabBar>
#include <QTest>

#include "support.h"

namespace {

QTabBar* Tabs() { return Native(*Form1->PageControl1)->tabBar(); }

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

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
