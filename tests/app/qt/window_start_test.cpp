// Starting the window where there is no display to reach: the program says
// so in one Russian line that names what the environment gave, and ends
// with status 1 instead of Qt's abort. Where Wayland is named but cannot be
// used, it opens on X11. A command line it cannot read ends it with status 2.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class WindowStartTest : public QObject {
  Q_OBJECT

 private slots:
  void noDisplayIsOneRussianLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("named");
    QTest::newRow("nothing set") << QString() << QString() << "DISPLAY не задан";
    QTest::newRow("no server at the display") << ":77" << QString() << "DISPLAY=«:77»";
    // clang-format off
    QTest::newRow("an X11 platform with no server") << ":77" << "xcb" << "QT_QPA_PLATFORM=«xcb»";
    QTest::newRow("no such platform") << QString() << "bogus" << "QT_QPA_PLATFORM=«bogus»";
    QTest::newRow("a line break in the display") << ":77\n:78" << QString()
                                                 << "DISPLAY=«:77\\x0a:78»";
    // clang-format on
  }

  void noDisplayIsOneRussianLine() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, named);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    if (!display.isNull()) environment.insert("DISPLAY", display);
    if (!platform.isNull()) environment.insert("QT_QPA_PLATFORM", platform);

    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(TARVELA_WINDOW, {});
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 1);
    QCOMPARE(window.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromUtf8(window.readAllStandardError());
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.endsWith('\n'), qPrintable(error));
    QVERIFY2(error.startsWith("tarvela-battles: окно не открыть: нет дисплея"), qPrintable(error));
    QVERIFY2(error.contains(named), qPrintable(error));
  }

  // A command line the program cannot read ends it before any window, with
  // one line that names the argument and the status 2.
  void aCommandLineItCannotReadIsOneLineAndStatus2_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("an unknown option") << QStringList{"--odds", "100"} << "«--odds»";
    QTest::newRow("a seed that is no number") << QStringList{"--seed", "завтра"} << "«завтра»";
    QTest::newRow("two roster files") << QStringList{"a.json", "b.json"} << "«b.json»";
  }

  void aCommandLineItCannotReadIsOneLineAndStatus2() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QProcess window;
    window.start(TARVELA_WINDOW, arguments);
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 2);
    QCOMPARE(window.readAllStandardOutput(), QByteArray());
    const QString error = QString::fromUtf8(window.readAllStandardError());
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("tarvela-battles: ") && error.contains(named), qPrintable(error));
  }

  // A Wayland compositor named but not there: Qt tries Wayland first, and
  // the window opens on X11 (an Xvfb server here) and runs until closed.
  void unreachableWaylandFallsBackToX11() {
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
    if (!server.waitForStarted(30000)) QSKIP("no Xvfb to open the window on (Debian package xvfb)");
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(60000)) {
      number += server.readAllStandardOutput();
    }
    QVERIFY2(number.endsWith('\n'), "Xvfb named no display");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) environment.remove(name);
    environment.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    environment.insert("WAYLAND_DISPLAY", "tarvela-no-such-compositor");
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(TARVELA_WINDOW, {});
    QVERIFY(window.waitForStarted(30000));
    // Qt's word on the Wayland plugin comes as the window system starts; a
    // window that could not open ends.
    QString error;
    const QDeadlineTimer deadline(60000);
    while (!error.contains("\"wayland\"") && window.state() == QProcess::Running &&
           !deadline.hasExpired()) {
      window.waitForReadyRead(1000);
      error += QString::fromUtf8(window.readAllStandardError());
    }
    QVERIFY2(error.contains("\"wayland\""), qPrintable(error));
    QVERIFY2(!window.waitForFinished(2000), qPrintable(error));
    window.kill();
    window.waitForFinished();
    server.terminate();
    server.waitForFinished();
  }
};

QTEST_GUILESS_MAIN(WindowStartTest)
#include "window_start_test.moc"
