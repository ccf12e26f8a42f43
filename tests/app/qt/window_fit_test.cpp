// Every window opens inside the part of its screen left to windows,
// wherever its description places it: on a screen too low for the odds
// window where it is described (1366 x 700, as a laptop's under its
// panel), and on one at 150 % (1920 x 1040 at 144 dots per inch, 1280 x 693
// in the window's pixels). The screen is the offscreen platform's, as the
// test's configuration file describes it (CMakeLists.txt).

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/help_form.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "support.h"

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(window_.Start()); }

  void everyWindowOpensInsideTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.height() < 120 + 626, "the screen is lower than the odds window's bottom");
    const auto inside = [&](const TForm* form) {
      const QRect frame = NativeWindow(*form)->frameGeometry();
      QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6x%7")
                                                    .arg(QString::fromStdString(form->Name()))
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(area.width())
                                                    .arg(area.height())));
    };
    inside(Form1);
    // As their menu items open them.
    Form1->OddsClick(Form1);
    Form1->HelpClick(Form1);
    Form1->ReplayClick(Form1);
    for (const TForm* form : std::initializer_list<const TForm*>{
             Form1->OddsForm(), Form1->HelpForm(), Form1->ReplayForm()}) {
      QVERIFY(form != nullptr);
      QVERIFY(form->Visible());
      inside(form);
    }
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
