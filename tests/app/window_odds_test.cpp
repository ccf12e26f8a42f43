// The odds window through its real widgets: the figures of a run are the
// command line's for the same teams, N and seed, the command it shows gives
// them, the exact chances stand beside them for a small battle; a stop
// keeps the battles played so far; the main window answers clicks while
// battles run; closing the window stops its run.

#include <QDir>
#include <QScrollBar>
#include <QTest>

#include "app/odds_form.h"
#include "reports/odds_report.h"
#include "support.h"
#include "toolkit/dialogs.h"

namespace {

// What a command the window shows prints; "(failed)", which nothing
// matches, when it fails.
QByteArray OutputOf(const QString& command) {
  const TRun run = RunShell(command);
  return run.Status == 0 ? run.Out : QByteArray("(failed)");
}

TOddsForm* OpenOdds() {
  if (!Activate(Form1)) return nullptr;
  QTest::keyClick(NativeWindow(*Form1), Qt::Key_F6);
  TOddsForm* odds = Form1->OddsForm();
  return odds != nullptr && odds->Visible() && Activate(odds) ? odds : nullptr;
}

void Type(TEdit* edit, const QString& text) {
  EraseField(edit);
  TypeText(edit, text);
}

void Crowds(int count) {
  const char* const classes[] = {"маг", "боец", "вампир"};
  const char* const levels[] = {"ВК", "1", "2", "3", "4", "5", "6", "7"};
  for (int i = 0; i < count; ++i) {
    AddAttacker(QString("Волк %1").arg(i), classes[i % 3], levels[(i * 5) % 8]);
    AddDefender(QString("Ворон %1").arg(i), classes[(i + 1) % 3], levels[(i * 3) % 8]);
  }
}

}  // namespace

class WindowOddsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_.Start(); }
  void init() { window_.Reset(); }
  void cleanup() {
    if (TOddsForm* odds = Form1->OddsForm()) odds->Close();
    QCOMPARE(window_.TakeBoxes().size(), std::size_t{0});
  }

  void figuresAreTheCommandLinesForTheSameNAndSeed() {
    AddAttacker("Альфа", "маг", "2");
    AddAttacker("Бета", "боец", "4");
    AddDefender("Гамма", "вампир", "3");
    AddDefender("Дельта", "маг", "5");
    TOddsForm* odds = OpenOdds();
    QVERIFY(odds != nullptr);
    QCOMPARE(odds->BattlesEdit->Text(), std::string("10000"));
    Type(odds->BattlesEdit, "20000");
    Type(odds->SeedEdit, "77");
    Click(odds->StartButton);
    QTRY_VERIFY_WITH_TIMEOUT(!odds->Running(), 120000);
    QVERIFY(odds->Result().has_value());
    const tarvela::TOddsResult& result = *odds->Result();
    QCOMPARE(result.Battles, std::uint64_t{20000});
    QVERIFY(!result.Partial);
    QCOMPARE(odds->ProgressBar->Position(), 20000);

    // The command shown, with --json, gives the same figures.
    const QString command = QString::fromStdString(odds->CommandEdit->Text());
    QVERIFY2(command.endsWith(" --odds 20000 --seed 77"), qPrintable(command));
    const QByteArray json = OutputOf(command + " --json");
    QCOMPARE(QByteArray::fromStdString(tarvela::FormatOddsJson(result, Form1->Rosters())), json);
    // The report is the command line's text, word for word.
    const QByteArray text = OutputOf(command);
    QCOMPARE(QByteArray::fromStdString(odds->ReportMemo->Text()).left(text.size()), text);

    // Small enough to solve: the true chances stand beside the estimate,
    // within a few standard deviations of 20000 battles (0.4 % at most).
    QVERIFY(odds->Exact().has_value());
    QVERIFY(QString::fromStdString(odds->ReportMemo->Text()).contains("Точно, без розыгрыша"));
    QVERIFY(std::abs(odds->Exact()->AttackersWin - result.Rate(result.AttackersWon)) < 0.02);

    // «Показать эту битву» plays the underdog's battle.
    QVERIFY(result.UnderdogSeed.has_value());
    Click(odds->ShowBattleButton);
    SetClipboardText({});
    QVERIFY(Activate(Form1));
    QTest::keySequence(NativeWindow(*Form1), QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(QByteArray::fromStdString(ClipboardText()),
             OutputOf(QString::fromStdString(Form1->CliCommand(
                 Form1->Rosters(), "--seed " + std::to_string(*result.UnderdogSeed)))));

    const QString picture = QDir(TARVELA_PICTURE_DIR).filePath("window-OddsForm.png");
    QVERIFY2(NativeWindow(*odds)->grab().save(picture), qPrintable(picture));
  }

  void aStopKeepsPartialFiguresWhileTheMainWindowAnswers() {
    Crowds(40);
    TOddsForm* odds = OpenOdds();
    QVERIFY(odds != nullptr);
    Type(odds->BattlesEdit, "10000000");
    Click(odds->StartButton);
    QVERIFY(odds->Running());
    QTRY_VERIFY_WITH_TIMEOUT(odds->ProgressBar->Position() > 0, 60000);

    // A fighter added by hand while the battles run.
    QVERIFY(Activate(Form1));
    AddAttacker("Поздний", "маг", "ВК");
    QCOMPARE(Form1->Memo1->Lines->Count(), 41);
    QVERIFY(odds->Running());

    QVERIFY(odds->Running());
    Click(odds->StopButton);
    QTRY_VERIFY_WITH_TIMEOUT(!odds->Running(), 60000);
    const tarvela::TOddsResult& result = *odds->Result();
    QVERIFY(result.Partial);
    QVERIFY(result.Battles > 0 && result.Battles < 10000000);
    QCOMPARE(result.Requested, std::uint64_t{10000000});
    // The run's teams are those of its start.
    QCOMPARE(result.InFight[0].size(), std::size_t{40});
    QVERIFY(odds->ReportMemo->Lines->Strings(0).starts_with("Расчёт прерван: сыграно "));
    // The report is read from its top, which says it is partial.
    QCOMPARE(Native(*odds->ReportMemo)->textCursor().position(), 0);
    QCOMPARE(Native(*odds->ReportMemo)->verticalScrollBar()->value(), 0);
    QVERIFY(odds->StartButton->Enabled());
    const QString picture = QDir(TARVELA_PICTURE_DIR).filePath("window-OddsForm-stopped.png");
    QVERIFY2(NativeWindow(*odds)->grab().save(picture), qPrintable(picture));
  }

  void closingTheWindowStopsItsRun() {
    Crowds(40);
    TOddsForm* odds = OpenOdds();
    QVERIFY(odds != nullptr);
    Type(odds->BattlesEdit, "10000000");
    Click(odds->StartButton);
    QVERIFY(odds->Running());
    odds->Close();
    QVERIFY(!odds->Visible());
    QVERIFY(!odds->Running());
    QVERIFY(odds->Result()->Partial);
  }

  void countsAndSeedsThatAreRefused_data() {
    QTest::addColumn<QString>("battles");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("named");
    // clang-format off
    QTest::newRow("no battles") << "0" << "1" << "«0»";
    QTest::newRow("too many") << "10000001" << "1" << "«10000001»";
    QTest::newRow("not a number") << "много" << "1" << "«много»";
    QTest::newRow("empty") << "" << "1" << "«»";
    QTest::newRow("seed too large") << "100" << "4294967296" << "«4294967296»";
    QTest::newRow("negative seed") << "100" << "-1" << "«-1»";
    // clang-format on
  }

  void countsAndSeedsThatAreRefused() {
    QFETCH(QString, battles);
    QFETCH(QString, seed);
    QFETCH(QString, named);
    TOddsForm* odds = OpenOdds();
    QVERIFY(odds != nullptr);
    Type(odds->BattlesEdit, battles);
    Type(odds->SeedEdit, seed);
    Click(odds->StartButton);
    QVERIFY(!odds->Running());
    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(boxes[0].Text).contains(named), boxes[0].Text.c_str());
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowOddsTest)
#include "window_odds_test.moc"
