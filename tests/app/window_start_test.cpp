// Starting the window where there is no display to reach: the program says
// so in one Russian line that names what the environment gave, and ends
// with status 1 instead of Qt's abort.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Each row runs the real program as a child process, since what is tested is how the process ends
// and what it prints.
class WindowStartTest : public QObject {
  Q_OBJECT

 private slots:
  void noDisplayIsOneRussianLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("named");
    // A null string leaves the variable unset, which differs from setting it to an empty value.
    QTest::newRow("nothing set") << QString() << QString() << "DISPLAY не задан";
    QTest::newRow("no server at the display") << ":77" << QString() << "DISPLAY=«:77»";
    QTest::newRow("an X11 platform with no server") << ":77" << "xcb" << "QT_QPA_PLATFORM=«xcb»";
    QTest::newRow("no such platform") << QString() << "bogus" << "QT_QPA_PLATFORM=«bogus»";
    // The break must come out escaped, as \x0a, or the message would take two lines.
    QTest::newRow("a line break in the display") << ":77\n:78" << QString()
                                                 << "DISPLAY=«:77\\x0a:78»";
  }

  void noDisplayIsOneRussianLine() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, named);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three are removed first, as a display inherited from the desktop running the tests would
    // let the window open.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    if (!display.isNull()) environment.insert("DISPLAY", display);
    if (!platform.isNull()) environment.insert("QT_QPA_PLATFORM", platform);

    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(TARVELA_WINDOW, {});
    // A window that did open would wait for its user, so the time limit turns that into a failure.
    QVERIFY(window.waitForFinished(30000));
    // An abort counts as a crash exit, for which the exit code means nothing, so this is checked
    // first.
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 1);
    QCOMPARE(window.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromUtf8(window.readAllStandardError());
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.endsWith('\n'), qPrintable(error));
    QVERIFY2(error.startsWith("tarvela-battles: окно не открыть: нет дисплея"), qPrintable(error));
    QVERIFY2(error.contains(named), qPrintable(error));
  }
};

// Runs without a GUI application, so the test itself needs no display.
QTEST_GUILESS_MAIN(WindowStartTest)
#include "window_start_test.moc"
