// Every window opens inside the part of its screen left to windows,
// wherever its description places it, and every control of it stays within
// reach: on a screen too low for the odds window where it is described
// (1366 x 700, as a laptop's under its panel), on one at 150 % (1920 x 1040
// at 144 dots per inch, 1280 x 693 in the window's pixels), on a netbook's
// (1024 x 600), on one at 125 % (1366 x 728 at 120 dots per inch, 1093 x 582)
// and on a small one (800 x 480) that neither the main window nor the odds
// window fits. A window larger than the area is no larger than the area,
// its controls scrolled into view as the focus comes to them; one that the
// area holds stands as described, with nothing around its controls. The
// screen is the offscreen platform's, as the test's configuration file
// describes it (CMakeLists.txt).

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "app/help_form.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "app/seal_form.h"
#include "support.h"

namespace {

QString Describe(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

// The scroll area the window's controls stand in, null where they stand in
// the window itself.
QScrollArea* ScrollAreaOf(const TForm* form) {
  return NativeWindow(*form)->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

// Whether the widget shows, inside the scroll area's view or inside the
// window where there is none: whole, or as much of it as the view holds.
bool InView(const TForm* form, QWidget* widget) {
  QScrollArea* scroll = ScrollAreaOf(form);
  QWidget* view = scroll != nullptr ? scroll->viewport() : NativeWindow(*form);
  const QRect rect(widget->mapTo(view, QPoint(0, 0)), widget->size());
  return rect.intersected(view->rect()).size() == rect.size().boundedTo(view->size());
}

int MenuHeight(const TForm* form) {
  QWidget* bar = NativeWindow(*form)->layout()->menuBar();
  return bar != nullptr ? bar->sizeHint().height() : 0;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(window_.Start());
    // As the program shows it (the fixture shows it as it is described).
    Form1->Show();
  }

  void everyWindowOpensInsideTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.height() < 120 + 626, "the screen is lower than the odds window's bottom");
    const auto inside = [&](const TForm* form) {
      const QRect frame = NativeWindow(*form)->frameGeometry();
      QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1: %2 in %3x%4")
                                                    .arg(QString::fromStdString(form->Name()))
                                                    .arg(Describe(frame))
                                                    .arg(area.width())
                                                    .arg(area.height())));
    };
    inside(Form1);
    // As their menu items open them.
    Form1->OddsClick(Form1);
    Form1->HelpClick(Form1);
    Form1->ReplayClick(Form1);
    Form1->SealClick(Form1);
    for (const TForm* form : Forms()) {
      QVERIFY(form != nullptr);
      QVERIFY(form->Visible());
      inside(form);
    }
    for (const TForm* form : Forms()) {
      if (form != Form1) const_cast<TForm*>(form)->Close();
    }
  }

  // Tab from control to control, on every sheet of the window: each shows
  // whole as it takes the focus, and every control that takes the focus by
  // Tab is reached. A window the area holds has its controls where it is
  // described, in the window itself.
  void everyControlIsWithinReach_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("Form1") << 0;
    QTest::newRow("OddsForm") << 1;
    QTest::newRow("HelpForm") << 2;
    QTest::newRow("ReplayForm") << 3;
    QTest::newRow("SealForm") << 4;
  }
  void everyControlIsWithinReach() {
    QFETCH(int, window);
    if (window == 1) Form1->OddsClick(Form1);
    if (window == 2) Form1->HelpClick(Form1);
    if (window == 3) Form1->ReplayClick(Form1);
    if (window == 4) Form1->SealClick(Form1);
    const TForm* form = Forms()[static_cast<std::size_t>(window)];
    QVERIFY(form->Visible());
    QVERIFY(Activate(form));
    QWidget* frame = NativeWindow(*form);
    QWidget* client = Native(*form);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(frame->frameGeometry()), qPrintable(Describe(frame->frameGeometry())));
    const bool fits = client->width() <= area.width() && client->height() <= area.height() &&
                      frame->size() == client->size() + QSize(0, MenuHeight(form));
    QScrollArea* scroll = ScrollAreaOf(form);
    if (scroll == nullptr) {
      QCOMPARE(client->parentWidget(), frame);
      QCOMPARE(frame->size(), client->size() + QSize(0, MenuHeight(form)));
    } else {
      QVERIFY2(!fits, "a window the area holds scrolls");
    }

    QList<QTabWidget*> pages = client->findChildren<QTabWidget*>();
    const int sheets = pages.isEmpty() ? 1 : pages.first()->count();
    for (int sheet = 0; sheet < sheets; ++sheet) {
      if (!pages.isEmpty()) pages.first()->setCurrentIndex(sheet);
      QSet<QWidget*> reached;
      for (int press = 0; press < 80; ++press) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr && client->isAncestorOf(focus));
        QVERIFY2(InView(form, focus), qPrintable(QStringLiteral("%1 at %2, out of view")
                                                     .arg(focus->objectName())
                                                     .arg(Describe(focus->geometry()))));
        reached.insert(focus);
      }
      for (QWidget* control : client->findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) == 0 || !control->isVisibleTo(frame) ||
            !control->isEnabled() || control->focusProxy() != nullptr || control->window() != frame)
          continue;
        QVERIFY2(
            reached.contains(control),
            qPrintable(QStringLiteral("%1 is never reached by Tab").arg(control->objectName())));
      }
    }

    if (scroll != nullptr) {
      // The wheel turned over the window's background scrolls it, across
      // as a wheel turned sideways does where it only scrolls across.
      const bool down = scroll->verticalScrollBar()->maximum() > 0;
      QScrollBar* bar = down ? scroll->verticalScrollBar() : scroll->horizontalScrollBar();
      QVERIFY(bar->maximum() > 0);
      bar->setValue(bar->maximum());
      const QPoint at(2, 2);
      QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(),
                        down ? QPoint(0, 120) : QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(scroll->viewport(), &wheel);
      QVERIFY(bar->value() < bar->maximum());
    }
    if (form != Form1) const_cast<TForm*>(form)->Close();
  }

 private:
  static std::vector<const TForm*> Forms() {
    return {Form1, Form1->OddsForm(), Form1->HelpForm(), Form1->ReplayForm(), Form1->SealForm()};
  }

  TWindowFixture window_;
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
