// A whole battle through "НАЧАТЬ": with the seed fixed, the window's log
// and report are line for line what the command line prints for the same
// seed and teams. Afterwards each tab sheet is pictured for a person to
// look at.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "support.h"

namespace {

// "Name:class:level", split at the last two colons as the command line does.
void Enter(const QString& fighter, bool attacker) {
  // Searching from the right lets a name hold colons: in "Сэр: Ланс:боец:1" the colons used are at
  // 14 and 9, giving "Сэр: Ланс", "боец" and "1". ":вампир:ВК" gives an empty name. A fighter
  // needs at least two colons.
  const int levelColon = fighter.lastIndexOf(':');
  const int classColon = fighter.lastIndexOf(':', levelColon - 1);
  const QString name = fighter.left(classColon);
  const QString className = fighter.mid(classColon + 1, levelColon - classColon - 1);
  const QString level = fighter.mid(levelColon + 1);
  if (attacker) {
    AddAttacker(name, className, level);
  } else {
    AddDefender(name, className, level);
  }
}

// The class repeats every 3 fighters and the level every 8, stepping by 5, so a crowd of 24 has
// each pairing of class and level once. For i = 1 the entry is "Волк 2:боец:5".
QStringList Crowd(const QString& name, int count) {
  static const char* const classes[] = {"маг", "боец", "вампир"};
  static const char* const levels[] = {"ВК", "1", "2", "3", "4", "5", "6", "7"};
  QStringList fighters;
  for (int i = 0; i < count; ++i) {
    fighters
        << QString("%1 %2:%3:%4").arg(name).arg(i + 1).arg(classes[i % 3]).arg(levels[(i * 5) % 8]);
  }
  return fighters;
}

// A missing key or a value that is no array gives an empty list, which then shows as a mismatch in
// the comparison.
QStringList Strings(const QJsonValue& value) {
  QStringList strings;
  for (const QJsonValue& item : value.toArray()) strings << item.toString();
  return strings;
}

}  // namespace

class WindowBattleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_.Start(); }
  // Qt Test runs this before every test function and every data row, so fighters entered for one
  // battle do not join the next.
  void init() { window_.Reset(); }
  // A message box that a test did not expect and take fails it here.
  void cleanup() { QCOMPARE(window_.TakeBoxes().size(), std::size_t{0}); }

  void battleMatchesTheCommandLine_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QStringList>("attackers");
    QTest::addColumn<QStringList>("defenders");
    QTest::newRow("three against three")
        << quint32{20240601} << QStringList{"Альфа:маг:ВК", "Бета:боец:3", "Гамма:вампир:7"}
        << QStringList{"Дельта:вампир:1", "Эпсилон:маг:5", "Зета:боец:2"};
    QTest::newRow("no attackers") << quint32{7} << QStringList{} << QStringList{"Дельта:маг:4"};
    QTest::newRow("empty name, colon in a name")
        << quint32{0} << QStringList{":вампир:ВК", "Сэр: Ланс:боец:1"}
        << QStringList{"Ива:маг:2", "Ясень:маг:2"};
    // The seed is the largest that 32 bits hold.
    QTest::newRow("two crowds") << quint32{4294967295u} << Crowd("Волк", 24) << Crowd("Ворон", 24);
  }

  void battleMatchesTheCommandLine() {
#ifndef TARVELA_CLI
    QSKIP("the command line is not part of this build");
#else
    QFETCH(quint32, seed);
    QFETCH(QStringList, attackers);
    QFETCH(QStringList, defenders);
    for (const QString& fighter : attackers) Enter(fighter, true);
    for (const QString& fighter : defenders) Enter(fighter, false);
    // Seeded once the teams are in and right before the click, so that nothing done while entering
    // them can move the sequence on.
    Form1->Battle().Source().Seed(seed);

    ShowSheet(Form1->TabSheet2);
    Click(Form1->Button6);

    // The fighters go in the order they were entered. QProcess hands over each argument whole,
    // without a shell, so spaces in names need no quoting.
    QStringList arguments{"--json", "-s", QString::number(seed)};
    for (const QString& fighter : attackers) arguments << "-a" << fighter;
    for (const QString& fighter : defenders) arguments << "-d" << fighter;
    QProcess cli;
    cli.start(TARVELA_CLI, arguments);
    // Also false if the program could not be started. The exit code below means something only
    // after a normal exit, so that is checked first.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QStringList log = LinesOf(Form1->Memo3);
    const QStringList results = LinesOf(Form1->Memo4);
    QCOMPARE(log, Strings(json["log"]));
    QCOMPARE(results, Strings(json["results"]));
    // Five lines besides one for each fighter: 11 for three against three, 6 for the row without
    // attackers. A failure returns from the test, so results[0] below is never read from an empty
    // list.
    QCOMPARE(results.size(), 5 + attackers.size() + defenders.size());
    QCOMPARE(results[0], json["winner"] == "defenders" ? QString("Победили Защищающиеся ")
                                                       : QString("Победили Атакующие "));
    // The battle leaves the rosters' lists alone and "Битва" in front.
    QCOMPARE(Form1->Memo1->Lines->Count(), attackers.size());
    QCOMPARE(Form1->PageControl1->ActivePage(), Form1->TabSheet2);
#endif
  }

  // No picture is compared with anything. The test fails if one cannot be saved, and saving does
  // not create the folder.
  void picturesOfTheTabSheets() {
    for (const char* fighter : {"Альфа:маг:ВК", "Бета:боец:3", "Гамма:вампир:7"}) {
      Enter(fighter, true);
    }
    for (const char* fighter : {"Дельта:вампир:1", "Эпсилон:маг:5", "Зета:боец:2"}) {
      Enter(fighter, false);
    }
    Form1->Battle().Source().Seed(20240601);
    ShowSheet(Form1->TabSheet2);
    Click(Form1->Button6);

    for (TTabSheet* sheet : {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3}) {
      ShowSheet(sheet);
      const QString file =
          QDir(TARVELA_PICTURE_DIR).filePath("window-" + ToQString(sheet->Name()) + ".png");
      QVERIFY2(NativeWindow(*Form1)->grab().save(file), qPrintable(file));
    }
    ShowSheet(Form1->TabSheet1);
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowBattleTest)
#include "window_battle_test.moc"
