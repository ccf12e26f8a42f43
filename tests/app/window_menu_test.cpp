// The window as a working tool, through its menu and real widgets: roster
// files saved and opened, refused files that change nothing, the program
// started on a roster with a seed, battles copied, replayed by their key
// and saved, each the same text the command line prints.

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "app/replay_form.h"
#include "engine/text.h"
#include "input/input_error.h"
#include "rosterfile/roster.h"
#include "support.h"
#include "toolkit/dialogs.h"

namespace {

// Gives null when the form has no component of that name or it is not a menu item. Callers here
// trigger the result without a check, so the name must match one the form holds.
QAction* Item(const char* name) {
  auto* item = dynamic_cast<TMenuItem*>(Form1->FindComponent(name));
  return item != nullptr ? Native(*item) : nullptr;
}

// A shortcut pressed in the window, as the user presses it.
void Press(const QKeySequence& keys) {
  // A shortcut goes to the active window, and the replay window may have been in front. A QVERIFY
  // that fails here returns from this helper alone: the test is marked failed, but its next lines
  // still run.
  QVERIFY(Activate(Form1));
  QTest::keySequence(NativeWindow(*Form1), keys);
}

// The marker for a file that cannot be opened keeps it apart from an empty file, so a comparison
// fails with readable text.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // The bytes are surely on disk once this function returns, because the QFile closes as it goes
  // out of scope. Read the file after the call, not during it.
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Every class at every level, on each side in another order.
void EnterEveryClassAndLevel() {
  const QStringList classes{"маг", "боец", "вампир"};
  const QStringList levels{"ВК", "1", "2", "3", "4", "5", "6", "7"};
  int n = 0;
  for (const QString& className : classes) {
    for (const QString& level : levels) {
      // n is raised here, before the defender uses it, so both names of a pair carry the same
      // number, 1 to 24.
      AddAttacker(QString("Атакующий %1").arg(++n), className, level);
      // For n = 1 this is classes[2] and levels[3], a «вампир» of level 3 against a «маг» of «ВК».
      // As 3 and 8 share no factor, the 24 steps give the defenders each pair of class and level
      // once too, in another order.
      AddDefender(QString("Защитник %1").arg(n), classes[(n + 1) % 3], levels[(n * 3) % 8]);
    }
  }
}

}  // namespace

class WindowMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    window_.Start();
    // Installed once for the whole run. It captures this and reads chosen_ at the moment of the
    // call, so a path set later in a test is the one returned.
    SetFileDialogSeam([this](const TFileDialog& dialog) -> std::optional<std::string> {
      dialogs_.push_back(dialog);
      // An empty chosen_, as init() leaves it, answers the dialog with no file.
      if (chosen_.isEmpty()) return std::nullopt;
      return chosen_.toStdString();
    });
  }
  // Qt Test calls this before each test function and again before each data row, so dialogs_[0] is
  // the first dialog of the current row. The folder is not renewed: files of earlier rows are
  // still in it.
  void init() {
    window_.Reset();
    dialogs_.clear();
    chosen_.clear();
    QVERIFY(folder_.isValid());
  }
  // A message box that a test did not take itself fails it here. Tests that expect boxes must
  // therefore call TakeBoxes() before they end.
  void cleanup() { QCOMPARE(window_.TakeBoxes().size(), std::size_t{0}); }

  void theMenuBarHoldsEveryItemWithItsShortcut() {
    QMenuBar* bar = NativeWindow(*Form1)->findChild<QMenuBar*>();
    QVERIFY(bar != nullptr);
    QStringList shown;
    for (QAction* menu : bar->actions()) {
      shown << menu->text();
      for (QAction* item : menu->menu()->actions()) {
        // An item without a shortcut keeps the blank after its text, which is why some expected
        // rows end in one. PortableText gives "Ctrl+O" on each platform. A separator would add a
        // row of three blanks and fail the comparison.
        shown << "  " + item->text() + " " + item->shortcut().toString(QKeySequence::PortableText);
      }
    }
    QCOMPARE(shown, QStringList({"Файл", "  Открыть состав… Ctrl+O", "  Сохранить состав… Ctrl+S",
                                 "  Сохранить битву… ", "  Выход Ctrl+Q", "Правка",
                                 "  Копировать битву Ctrl+Shift+C", "Битва", "  Начать F5",
                                 "  Повторить битву… ", "  Шансы на победу… F6", "Справка",
                                 "  О программе "}));
  }

  // Runs before any battle of the test program's run is played.
  void beforeAnyBattleCopyingAndSavingSaySo() {
    // Qt Test runs the slots in the order they are declared, so this test has to stay above those
    // that play a battle.
    QVERIFY(!Form1->LastBattle());
    // A known text on the clipboard shows whether the refused copy touched it; an empty clipboard
    // could not tell.
    SetClipboardText("прежнее");
    Press(QKeySequence("Ctrl+Shift+C"));
    Item("SaveBattleItem")->trigger();
    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    // One box for the copy and one for the save.
    QCOMPARE(boxes.size(), std::size_t{2});
    for (const TMessageBox& box : boxes) {
      QCOMPARE(box.Type, TMsgDlgType::mtInformation);
      QVERIFY2(QString::fromStdString(box.Text).startsWith("Битвы ещё не было."), box.Text.c_str());
    }
    QCOMPARE(ClipboardText(), std::string("прежнее"));
    // The save is refused before it asks for a file name.
    QVERIFY(dialogs_.empty());
  }

  void rosterFilesRoundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("every class and level") << 0;
    QTest::newRow("199-character names") << 1;
    QTest::newRow("an empty team") << 2;
    QTest::newRow("both teams empty") << 3;
  }

  void rosterFilesRoundTrip() {
    QFETCH(int, kind);
    switch (kind) {
      case 0:
        EnterEveryClassAndLevel();
        break;
      case 1:
        // Three names of exactly 199 characters: 199, 198 + 1 and 1 + 197 + 1. «Ж» takes two bytes
        // in UTF-8, so the first is 398 bytes long and passes only if characters are counted. The
        // quote in the second has to be escaped in JSON.
        AddAttacker(QString(199, u'Ж'), "вампир", "ВК");
        AddAttacker(QString(198, u'a') + "\"", "маг", "7");
        AddDefender("«" + QString(197, u'ё') + "»", "боец", "3");
        break;
      case 2:
        AddDefender("Один", "маг", "2");
        AddDefender("", "боец", "ВК");
        break;
      default:
        break;
    }
    const QStringList attackers = LinesOf(Form1->Memo1);
    const QStringList defenders = LinesOf(Form1->Memo2);
    // Taken before the save, so that the file and the reopened window are both compared with what
    // was entered.
    const tarvela::TRosters rosters = Form1->Rosters();

    chosen_ = folder_.filePath("состав.json");
    Press(QKeySequence("Ctrl+S"));
    QCOMPARE(dialogs_.size(), std::size_t{1});
    QCOMPARE(dialogs_[0].Kind, TFileDialogKind::Save);
    // The file is read without the window first, so a fault in saving is not mistaken for one in
    // opening.
    QVERIFY(tarvela::ReadRosterFile(chosen_.toStdString()) == rosters);
    // Names stand in the file as entered, in UTF-8.
    if (kind == 1) QVERIFY(ReadAll(chosen_).contains(QString(199, u'Ж').toUtf8()));

    Click(Form1->Button3);
    Click(Form1->Button4);
    // This fighter must be gone after the opening: a file replaces the teams and is not added to
    // them.
    AddAttacker("Лишний", "маг", "1");
    Press(QKeySequence("Ctrl+O"));
    QCOMPARE(dialogs_.size(), std::size_t{2});
    QCOMPARE(dialogs_[1].Kind, TFileDialogKind::Open);
    QCOMPARE(LinesOf(Form1->Memo1), attackers);
    QCOMPARE(LinesOf(Form1->Memo2), defenders);
    QVERIFY(Form1->Rosters() == rosters);
  }

  void refusedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("content");  // "(folder)", "(none)" or the file's bytes
    QTest::newRow("no such file") << QByteArray("(none)");
    QTest::newRow("a folder") << QByteArray("(folder)");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("not JSON") << QByteArray("{\"attackers\": [");
    // The byte 0xFF occurs nowhere in valid UTF-8. The hex escape ends at the backslash after it,
    // so it stays a single byte.
    QTest::newRow("not UTF-8") << QByteArray("{\"attackers\": [{\"name\": \"\xff\"}]}");
    QTest::newRow("unknown key") << QByteArray("{\"attackers\": [], \"defender\": []}");
    QTest::newRow("bad class") << QByteArray(
        "{\"attackers\": [{\"name\": \"А\", \"class\": \"рыцарь\", \"level\": 1}]}");
    QTest::newRow("bad level") << QByteArray(
        "{\"defenders\": [{\"name\": \"А\", \"class\": \"маг\", \"level\": 8}]}");
    // One character more than the 199 that rosterFilesRoundTrip() saves and reads back.
    QTest::newRow("name too long")
        << ("{\"attackers\": [{\"name\": \"" + QString(200, u'Я').toUtf8() +
            "\", \"class\": \"маг\", \"level\": \"ВК\"}]}");
    QByteArray crowd = "{\"attackers\": [";
    for (int i = 0; i < 201; ++i) {
      // The comma goes before each fighter but the first, so the JSON is well formed and the
      // number of fighters is what gets it refused.
      crowd += QByteArray(i > 0 ? "," : "") + "{\"name\": \"x\", \"class\": \"маг\", \"level\": 1}";
    }
    QTest::newRow("201 fighters") << crowd + "]}";
  }

  void refusedFilesChangeNothing() {
    QFETCH(QByteArray, content);
    AddAttacker("Альфа", "маг", "ВК");
    AddDefender("Бета", "боец", "3");
    const QStringList attackers = LinesOf(Form1->Memo1);
    const QStringList defenders = LinesOf(Form1->Memo2);
    const tarvela::TRosters rosters = Form1->Rosters();

    const QString path = folder_.filePath("плохой.json");
    // The rows share one path. The "a folder" row leaves a folder there, which would stop the next
    // row from writing its file; QFile::remove() does not delete folders, so both calls are
    // needed.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (content == "(folder)") {
      QVERIFY(QDir().mkpath(path));
    } else if (content != "(none)") {
      Write(path, content);
    }
    chosen_ = path;
    Native(*dynamic_cast<TMenuItem*>(Form1->FindComponent("OpenRosterItem")))->trigger();

    // The same words as the command line's, in a warning box.
    const TRun cli = RunCli({"-r", path});
    QCOMPARE(cli.Status, 2);
    const QString prefix = "tarvela-battles-cli: ";
    QString message = QString::fromUtf8(cli.Err);
    QVERIFY2(message.startsWith(prefix) && message.endsWith('\n'), qPrintable(message));
    // Cuts the program's name from the front and the line break from the end, leaving the bare
    // message that the box should hold.
    message = message.mid(prefix.size()).chopped(1);
    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Type, TMsgDlgType::mtWarning);
    QCOMPARE(QString::fromStdString(boxes[0].Text), message);

    QCOMPARE(LinesOf(Form1->Memo1), attackers);
    QCOMPARE(LinesOf(Form1->Memo2), defenders);
    QVERIFY(Form1->Rosters() == rosters);
  }

  void aFailedSaveNamesTheFileAndLeavesNoFile() {
    AddAttacker("Альфа", "маг", "ВК");
    // The parent folder does not exist, so the file cannot be created, whatever rights the test
    // runs with.
    chosen_ = folder_.filePath("нет такой папки/состав.json");
    Press(QKeySequence("Ctrl+S"));
    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Type, TMsgDlgType::mtWarning);
    QVERIFY2(QString::fromStdString(boxes[0].Text).contains(chosen_), boxes[0].Text.c_str());
    QVERIFY(!QFile::exists(chosen_));
    QCOMPARE(LinesOf(Form1->Memo1), QStringList({"Альфа - маг вне категорий"}));
  }

  void startedOnARosterWithASeedCopiesWhatTheCommandLinePrints() {
    const TStartOptions options = ParseStartOptions({"--seed", "42", TARVELA_ROSTER});
    ApplyStartOptions(*Form1, options);
    const tarvela::TRosters rosters = tarvela::ReadRosterFile(TARVELA_ROSTER);
    QCOMPARE(Form1->Memo1->Lines->Count(), static_cast<int>(rosters.Attackers.size()));
    QCOMPARE(Form1->Memo2->Lines->Count(), static_cast<int>(rosters.Defenders.size()));
    Press(QKeySequence(Qt::Key_F5));
    SetClipboardText("прежнее");
    Press(QKeySequence("Ctrl+Shift+C"));

    const TRun cli = RunCli({"-r", TARVELA_ROSTER, "--seed", "42"});
    QCOMPARE(cli.Status, 0);
    QCOMPARE(QByteArray::fromStdString(ClipboardText()), cli.Out);

    // The battle's teams are still the file's, whatever the battle did to
    // their health: its replay command names the file.
    Form1->ReplayClick(nullptr);
    QVERIFY(Form1->ReplayForm() != nullptr);
    const QString command = QString::fromStdString(Form1->ReplayForm()->CommandEdit->Text());
    // The "/" after -r shows that the roster is given by its full path. The key 42+0 is seed 42
    // with no draws made before the battle, the first of the run.
    QVERIFY2(command.startsWith("tarvela-battles-cli -r /") && command.endsWith(" --seed 42+0"),
             qPrintable(command));
    Form1->ReplayForm()->Close();
  }

  void startOptionsThatAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown option") << QStringList{"--odds", "5"} << "«--odds»";
    QTest::newRow("seed not a number") << QStringList{"--seed", "abc"} << "«abc»";
    // 4294967296 is 2^32, one more than an unsigned 32-bit number holds. This row also covers the
    // --seed=value form.
    QTest::newRow("seed out of range") << QStringList{"--seed=4294967296"} << "«4294967296»";
    QTest::newRow("seed twice") << QStringList{"--seed", "1", "--seed", "2"} << "--seed";
    QTest::newRow("seed without a value") << QStringList{"--seed"} << "--seed";
    QTest::newRow("two rosters") << QStringList{"a.json", "b.json"} << "«b.json»";
  }

  void startOptionsThatAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    std::vector<std::string> words;
    for (const QString& word : arguments) words.push_back(word.toStdString());
    try {
      ParseStartOptions(words);
      // QFAIL returns from the test and throws nothing, so the handler below does not catch it.
      QFAIL("accepted");
    } catch (const tarvela::TInputError& error) {
      const QString message = QString::fromUtf8(error.what());
      QVERIFY2(message.contains(named) && !message.contains('\n'), qPrintable(message));
    }
  }

  void aReplayedKeyPlaysAsTheCommandLineAndLeavesTheRunAlone() {
    AddAttacker("Альфа", "маг", "1");
    AddAttacker("-Бета", "вампир", "4");
    AddDefender("Гамма", "боец", "2");
    AddDefender("Дельта Эпсилон", "маг", "5");
    Form1->SeekRun({1234, 0});
    Press(QKeySequence(Qt::Key_F5));
    const QStringList first = LinesOf(Form1->Memo3);
    // After a battle the source's key is that of the next one. The first battle has used up draws,
    // so Draws is above 0 here.
    const tarvela::TBattleKey second = Form1->Battle().Source().Key();
    QVERIFY(second.Draws > 0);
    Press(QKeySequence(Qt::Key_F5));
    const QStringList secondLog = LinesOf(Form1->Memo3);
    const QStringList secondResults = LinesOf(Form1->Memo4);
    const tarvela::TBattleKey third = Form1->Battle().Source().Key();

    // Back to the start of the run, and one battle on.
    Form1->SeekRun({1234, 0});
    Press(QKeySequence(Qt::Key_F5));
    QCOMPARE(LinesOf(Form1->Memo3), first);
    Item("ReplayItem")->trigger();
    TReplayForm* replay = Form1->ReplayForm();
    QVERIFY(replay != nullptr && replay->Visible());
    QVERIFY(Activate(replay));
    QCOMPARE(replay->LastKeyEdit->Text(), std::string("1234+0"));
    const QString command = QString::fromStdString(replay->CommandEdit->Text());
    // A name that begins with '-' goes as --attacker=, never as an option.
    QVERIFY2(command.contains(" --attacker=-Бета:вампир:4 "), qPrintable(command));

    // The command shown plays the battle shown, byte for byte.
    const TRun shown = RunShell(command);
    QCOMPARE(shown.Status, 0);
    // Emptied first, so that a copy that does nothing cannot pass on text left from before.
    SetClipboardText({});
    Press(QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(QByteArray::fromStdString(ClipboardText()), shown.Out);

    // The second battle, by its key typed in.
    QVERIFY(Activate(replay));
    EraseField(replay->KeyEdit);
    TypeText(replay->KeyEdit, QString::fromStdString(second.Text()));
    Click(replay->PlayButton);
    QCOMPARE(LinesOf(Form1->Memo3), secondLog);
    QCOMPARE(LinesOf(Form1->Memo4), secondResults);
    QCOMPARE(replay->LastKeyEdit->Text(), second.Text());
    const TRun cli = RunShell(QString::fromStdString(replay->CommandEdit->Text()));
    SetClipboardText({});
    Press(QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(QByteArray::fromStdString(ClipboardText()), cli.Out);

    // The run goes on where it was: its next battle is its second.
    QCOMPARE(Form1->Battle().Source().Key(), second);
    Press(QKeySequence(Qt::Key_F5));
    QCOMPARE(LinesOf(Form1->Memo3), secondLog);
    // The log was already the second battle's after the replay, so the log alone would not show
    // that F5 played anything. The key moving on to the third battle does.
    QCOMPARE(Form1->Battle().Source().Key(), third);

    // A key that is none is refused, and nothing is played.
    QVERIFY(Activate(replay));
    EraseField(replay->KeyEdit);
    // The seed half is a number and the draws half is not.
    TypeText(replay->KeyEdit, "12+x");
    Click(replay->PlayButton);
    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(boxes[0].Text).startsWith("«12+x» — не ключ битвы"),
             boxes[0].Text.c_str());
    QCOMPARE(LinesOf(Form1->Memo3), secondLog);

    const QString picture = QDir(TARVELA_PICTURE_DIR).filePath("window-ReplayForm.png");
    QVERIFY2(NativeWindow(*replay)->grab().save(picture), qPrintable(picture));
    replay->Close();
  }

  void aSavedBattleIsItsKeyLineThenTheCommandLinesText() {
    AddAttacker("Альфа", "маг", "ВК");
    AddDefender("Бета", "вампир", "2");
    AddDefender("Гамма", "боец", "6");
    // A start seven draws into the run shows that the saved key keeps both halves; 99+0 would be
    // another battle.
    Form1->SeekRun({99, 7});
    Click(Form1->Button6);

    chosen_ = folder_.filePath("битва.txt");
    Item("SaveBattleItem")->trigger();
    const QByteArray saved = ReadAll(chosen_);
    const qsizetype end = saved.indexOf('\n');
    const QString first = QString::fromUtf8(saved.left(end));
    const QString lead = "Битва 99+7; сыграть её снова: ";
    QVERIFY2(first.startsWith(lead), qPrintable(first));
    QVERIFY2(first.endsWith(" --seed 99+7"), qPrintable(first));
    const TRun replay = RunShell(first.mid(lead.size()));
    QCOMPARE(replay.Status, 0);
    // The line break after the key line belongs to neither part: end + 1 skips it, and the rest
    // must equal the command's output byte for byte.
    QCOMPARE(saved.mid(end + 1), replay.Out);
  }

 private:
  TWindowFixture window_;
  // One folder for the whole run, deleted with its files when the test object is destroyed.
  QTemporaryDir folder_;
  std::vector<TFileDialog> dialogs_;
  // The path that the next file dialog returns; empty for none.
  QString chosen_;
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included below, after the class
// is defined.
QTEST_MAIN(WindowMenuTest)
#include "window_menu_test.moc"
