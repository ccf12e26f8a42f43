// Building the two teams on "Состав" by hand: typing into the fields and
// selectors, clicking "Добавить" and "Очистить", reading the roster lists.

#include <QRegularExpression>
#include <QTest>

#include "engine/fighter.h"
#include "support.h"

using tarvela::MaxFighters;
using tarvela::SideAttackers;
using tarvela::SideDefenders;

namespace {

// Everything a refused click must leave as it was.
struct TEntryState {
  // The lines come from the two lists and the counts below from the engine, so a click that
  // changed only one of the two would still make the snapshots differ.
  QStringList Attackers, Defenders;
  int AttackerCount, DefenderCount;
  QStringList Fields;

  // Reads the live form, so a test takes it once the fields are filled and again after the click.
  // Taken earlier, the filling itself would count as a change.
  static TEntryState Now() {
    auto& battle = Form1->Battle();
    QStringList fields;
    for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) fields << Native(*edit)->text();
    for (TComboBox* box :
         {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
      // Joins the text with the index, because the text alone doesn't tell whether an item is
      // selected: "маг#0" is a chosen item, "воин#-1" is typed text that matches none.
      fields << Native(*box)->currentText() + "#" + QString::number(box->ItemIndex());
    }
    return {LinesOf(Form1->Memo1), LinesOf(Form1->Memo2), battle.FighterCount(SideAttackers),
            battle.FighterCount(SideDefenders), fields};
  }

  bool operator==(const TEntryState&) const = default;
};

// Both teams as the engine holds them and as their lists show them.
struct TRosterState {
  // Copies of the fighters, so a snapshot taken before a series of clicks keeps the old teams for
  // comparison.
  std::vector<tarvela::TFighter> Attackers, Defenders;
  QStringList Lines1, Lines2;
  // The plain text is compared besides the lines, to cover line breaks that splitting into lines
  // may hide.
  QString Text1, Text2;

  static TRosterState Now() {
    const auto attackers = Form1->Battle().Fighters(SideAttackers);
    const auto defenders = Form1->Battle().Fighters(SideDefenders);
    return {{attackers.begin(), attackers.end()},
            {defenders.begin(), defenders.end()},
            LinesOf(Form1->Memo1),
            LinesOf(Form1->Memo2),
            Native(*Form1->Memo1)->toPlainText(),
            Native(*Form1->Memo2)->toPlainText()};
  }

  bool operator==(const TRosterState&) const = default;
};

// The key pressed after the text of a typingIntoASelector row. Backspace removes the completion
// the selector has added, and Return checks that the text doesn't become a new item.
enum class TFinish { Nothing, Backspace, Return };

}  // namespace

// The tests share one window, so each relies on the reset before it. Qt Test runs init() and
// cleanup() around every data row too, which is why rows can expect empty teams and fixed indexes.
class WindowRosterTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_.Start(); }
  void init() { window_.Reset(); }
  // TakeBoxes() empties the record it returns. A test that expects a refusal has therefore taken
  // its boxes by now, and a box left here is one nobody expected, which fails the test.
  void cleanup() { QCOMPARE(window_.TakeBoxes().size(), std::size_t{0}); }

  void addingListsEachFighterOnItsSide() {
    AddAttacker("Альфа", "маг", "ВК");
    Click(Form1->Button1);  // the fields keep their text: the same fighter again
    AddDefender("Бета", "боец", "3");
    // An empty name is accepted; its line then starts with the blank of the separator, " - вампир
    // 7 уровня".
    AddDefender("", "вампир", "7");
    // Exactly at the limit, where the row "name too long" has one more. Ж takes two bytes in
    // UTF-8, so this also shows that the limit counts characters, not bytes.
    const QString longest(tarvela::MaxNameLength, u'Ж');
    AddAttacker(longest, "боец", "1");

    QCOMPARE(LinesOf(Form1->Memo1),
             QStringList({"Альфа - маг вне категорий", "Альфа - маг вне категорий",
                          longest + " - боец 1 уровня"}));
    QCOMPARE(LinesOf(Form1->Memo2), QStringList({"Бета - боец 3 уровня", " - вампир 7 уровня"}));

    const auto attackers = Form1->Battle().Fighters(SideAttackers);
    const auto defenders = Form1->Battle().Fighters(SideDefenders);
    QCOMPARE(attackers.size(), std::size_t{3});
    QCOMPARE(defenders.size(), std::size_t{2});
    // The numbers are the selectors' item indexes: маг, боец, вампир are 0, 1, 2, and ВК is level
    // 0. "боец" with "1" below therefore gives 1, 1.
    QCOMPARE(attackers[0], tarvela::TFighter("Альфа", 0, 0));
    QCOMPARE(attackers[1], tarvela::TFighter("Альфа", 0, 0));
    QCOMPARE(attackers[2], tarvela::TFighter(longest.toStdString(), 1, 1));
    QCOMPARE(defenders[0].Health, 14);
    QCOMPARE(defenders[1], tarvela::TFighter("", 2, 7));

    // Adding changes none of the fields.
    QCOMPARE(Native(*Form1->Edit2)->text(), QString());
    // Still the values of the last defender: вампир is item 2, and level 7 is item 7 because ВК
    // takes item 0 ahead of the numbers.
    QCOMPARE(Form1->ComboBox3->ItemIndex(), 2);
    QCOMPARE(Form1->ComboBox4->ItemIndex(), 7);
  }

  // A character beyond the first 65536 is a surrogate pair in Qt: it is a
  // character like any other, kept whole.
  void aNameWithASurrogatePairIsKept() {
    // The two halves make one character, U+1F409: 0x10000 + 0x3D * 0x400 + 0x09. In the engine's
    // UTF-8 name it's four bytes, not two separately converted halves.
    const QString name = QString("Дракон") + QChar(0xD83D) + QChar(0xDC09);
    Native(*Form1->Edit2)->setText(name);
    // The selectors aren't touched here, so the expected line also relies on the reset leaving
    // them at маг and ВК.
    Click(Form1->Button5);
    QCOMPARE(LinesOf(Form1->Memo2), QStringList{name + " - маг вне категорий"});
    QCOMPARE(Form1->Battle().Fighters(SideDefenders)[0].Name, std::string("Дракон🐉"));
  }

  void clearingOneSideLeavesTheOther() {
    AddAttacker("Альфа", "маг", "ВК");
    AddAttacker("Гамма", "вампир", "5");
    AddDefender("Бета", "боец", "3");
    // A note that belongs to no fighter: the engine doesn't hold it, so clearing has to empty the
    // list itself and not just take out the fighters' lines.
    TypeText(Form1->Memo1, "заметка");
    const QStringList defenders = LinesOf(Form1->Memo2);

    Click(Form1->Button3);
    QCOMPARE(Form1->Battle().FighterCount(SideAttackers), 0);
    QCOMPARE(Native(*Form1->Memo1)->toPlainText(), QString());  // typed text goes too
    QCOMPARE(Form1->Battle().FighterCount(SideDefenders), 1);
    QCOMPARE(LinesOf(Form1->Memo2), defenders);
    QCOMPARE(Native(*Form1->Edit1)->text(), QString("Гамма"));

    // The next fighter must land at index 0 and on the first line, which shows that neither the
    // engine nor the list kept anything of the cleared team.
    AddAttacker("Дельта", "маг", "2");
    QCOMPARE(Form1->Battle().Fighters(SideAttackers)[0].Name, std::string("Дельта"));
    QCOMPARE(LinesOf(Form1->Memo1), QStringList({"Дельта - маг 2 уровня"}));

    Click(Form1->Button4);
    // The second click must change nothing and open no box; cleanup() would report one.
    Click(Form1->Button4);  // clearing an empty side
    QCOMPARE(Form1->Battle().FighterCount(SideDefenders), 0);
    QCOMPARE(Form1->Battle().FighterCount(SideAttackers), 1);
  }

  // Each row gives the field contents, the fighters to add beforehand and the fragments the box
  // must contain. Fragments leave the rest of the wording free to change.
  void refusesWhatCannotBeAdded_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("alreadyThere");
    QTest::addColumn<QStringList>("said");
    const QString tooLong(tarvela::MaxNameLength + 1, u'Щ');
    // clang-format off
    QTest::newRow("class no item")  << SideAttackers << "Альфа" << "воин" << "1"  << 0
        << QStringList{"«КЛАСС»", "«АТАКУЮЩИЕ»", "«воин»", "маг, боец или вампир"};
    QTest::newRow("class emptied")  << SideDefenders << "Бета"  << ""     << "1"  << 0
        << QStringList{"Не выбран класс", "«ЗАЩИЩАЮЩИЕСЯ»", "маг, боец или вампир"};
    QTest::newRow("level no item")  << SideDefenders << "Бета"  << "боец" << "9"  << 0
        << QStringList{"«УРОВЕНЬ»", "«ЗАЩИЩАЮЩИЕСЯ»", "«9»", "ВК или число от 1 до 7"};
    QTest::newRow("level emptied")  << SideAttackers << "Альфа" << "маг"  << ""   << 0
        << QStringList{"Не выбран уровень", "«АТАКУЮЩИЕ»", "ВК или число от 1 до 7"};
    QTest::newRow("name too long")  << SideAttackers << tooLong << "маг"  << "ВК" << 0
        << QStringList{"«ИМЯ»", "«АТАКУЮЩИЕ»", "200 знаков", "не больше 199"};
    // The class and level must be valid here, since the test fills the side with the row's own
    // values before it tries the refused click.
    QTest::newRow("side full")      << SideDefenders << "Бета"  << "боец" << "3"  << MaxFighters
        << QStringList{"«ЗАЩИЩАЮЩИЕСЯ»", "уже 200 бойцов", "«Очистить»"};
    // Pasted names that would break the list's one line per fighter, or
    // that hold no character where Qt would quietly write one.
    const QString lineBreak = "перевод строки";
    QTest::newRow("name with \\n")   << SideAttackers << "Аль\nфа" << "маг" << "ВК" << 0
        << QStringList{"«ИМЯ»", "«АТАКУЮЩИЕ»", lineBreak};
    QTest::newRow("name with \\r\\n") << SideDefenders << "Бета\r\n" << "маг" << "ВК" << 0
        << QStringList{"«ИМЯ»", "«ЗАЩИЩАЮЩИЕСЯ»", lineBreak};
    // A high half followed by an ordinary letter, and in the next row a low half with no high half
    // before it. Neither is a character alone, so UTF-8 has no valid bytes for it.
    QTest::newRow("lone high surrogate") << SideAttackers << QString("Аль") + QChar(0xD83D) + "фа"
        << "маг" << "ВК" << 0 << QStringList{"«ИМЯ»", "«АТАКУЮЩИЕ»", "нельзя сохранить"};
    QTest::newRow("lone low surrogate at the end") << SideDefenders << QString("Бета") + QChar(0xDC09)
        << "маг" << "ВК" << 0 << QStringList{"«ИМЯ»", "«ЗАЩИЩАЮЩИЕСЯ»", "нельзя сохранить"};
    // Latin letters that no spelling takes: the box says they are there,
    // since they can look like the Cyrillic ones.
    const QString latin = "в нём есть латинские буквы";
    // Latin B looks like В, not Б, so swapping look-alikes doesn't lead to боец. The row "бoeц,
    // half Latin" of the accepting test keeps the Cyrillic б and passes.
    QTest::newRow("class half Latin") << SideDefenders << "Бета" << "Boец" << "1" << 0
        << QStringList{"«КЛАСС»", "«Boец»", latin, "маг, боец или вампир"};
    QTest::newRow("class in Latin letters") << SideAttackers << "Альфа" << "mag" << "1" << 0
        << QStringList{"«КЛАСС»", "«mag»", latin};
    // Small Latin b doesn't look like в, so this is refused although "BK" and "vk" are accepted.
    QTest::newRow("level in Latin letters") << SideAttackers << "Альфа" << "маг" << "bk" << 0
        << QStringList{"«УРОВЕНЬ»", "«bk»", latin, "ВК или число от 1 до 7"};
    // clang-format on
  }

  void refusesWhatCannotBeAdded() {
    QFETCH(int, side);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, level);
    QFETCH(int, alreadyThere);
    QFETCH(QStringList, said);

    const auto add = side == SideAttackers ? AddAttacker : AddDefender;
    TButton* addButton = side == SideAttackers ? Form1->Button1 : Form1->Button5;
    if (alreadyThere > 0) {
      add("Полк", className, level);
      // The fields keep their text after an addition, so a click repeats the fighter. One from
      // add() and 199 clicks make the 200 of a full side.
      for (int i = 1; i < alreadyThere; ++i) Click(addButton);
    }
    // Confirms the starting team; otherwise a failed setup could pass for the refusal under test.
    QCOMPARE(Form1->Battle().FighterCount(side), alreadyThere);

    TEdit* nameField = side == SideAttackers ? Form1->Edit1 : Form1->Edit2;
    Native(*nameField)->setText(name);  // pasted: a long name is not typed key by key
    TComboBox* classBox = side == SideAttackers ? Form1->ComboBox1 : Form1->ComboBox3;
    TComboBox* levelBox = side == SideAttackers ? Form1->ComboBox2 : Form1->ComboBox4;
    // Typing doesn't replace what the selector already holds, so it's emptied first. For the
    // "emptied" rows this is the whole step, as there's nothing to type.
    EraseField(classBox);
    TypeText(classBox, className);
    EraseField(levelBox);
    TypeText(levelBox, level);
    const TEntryState before = TEntryState::Now();

    Click(addButton);

    const std::vector<TMessageBox> boxes = window_.TakeBoxes();
    // QCOMPARE leaves the function on a mismatch, so boxes[0] below is read only when there is
    // exactly one box.
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].Type, TMsgDlgType::mtWarning);
    QCOMPARE(boxes[0].Caption, std::string("Генератор Битв Тарвелы."));
    const QString text = QString::fromStdString(boxes[0].Text);
    for (const QString& part : said) QVERIFY2(text.contains(part), qPrintable(text));
    // The hint about Latin letters must not appear when class and level hold none: "воин" with "1"
    // is checked here, "mag" with "1" is not. The name plays no part.
    if (!QString(className + level).contains(QRegularExpression("[A-Za-z]"))) {
      QVERIFY2(!text.contains("латинские"), qPrintable(text));
    }
    QVERIFY(TEntryState::Now() == before);
  }

  // What the command line takes for a class or a level the window takes
  // too, and a Russian text typed with Latin letters that look the same:
  // the fighter gets the item's class and level, its line the item's text,
  // and the selector keeps what was typed.
  void takesTheSpellingsOfTheCommandLineAndLatinLookAlikes_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<int>("levelIndex");
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("BK in Latin letters") << SideAttackers << "маг"     << "BK" << 0 << 0
                                         << "Альфа - маг вне категорий";
    QTest::newRow("vk")                  << SideDefenders << "боец"    << "vk" << 1 << 0
                                         << "Альфа - боец вне категорий";
    QTest::newRow("VK")                  << SideAttackers << "вампир"  << "VK" << 2 << 0
                                         << "Альфа - вампир вне категорий";
    QTest::newRow("mage")                << SideDefenders << "mage"    << "3"  << 0 << 3
                                         << "Альфа - маг 3 уровня";
    QTest::newRow("Fighter")             << SideAttackers << "Fighter" << "7"  << 1 << 7
                                         << "Альфа - боец 7 уровня";
    QTest::newRow("vampire")             << SideDefenders << "vampire" << "BK" << 2 << 0
                                         << "Альфа - вампир вне категорий";
    // П and И have no Latin look-alike and stay Cyrillic. The capitals also show that letter case
    // doesn't matter once the look-alikes are swapped.
    QTest::newRow("BAMПИP, half Latin")  << SideAttackers << "BAMПИP"  << "2"  << 2 << 2
                                         << "Альфа - вампир 2 уровня";
    QTest::newRow("бoeц, half Latin")    << SideDefenders << "бoeц"    << "5"  << 1 << 5
                                         << "Альфа - боец 5 уровня";
    // The blanks are ignored when the item is looked up but stay in the selectors, where the test
    // still expects " маг " and " 4 ".
    QTest::newRow("blanks around")       << SideAttackers << " маг "   << " 4 " << 0 << 4
                                         << "Альфа - маг 4 уровня";
    // clang-format on
  }

  void takesTheSpellingsOfTheCommandLineAndLatinLookAlikes() {
    QFETCH(int, side);
    QFETCH(QString, className);
    QFETCH(QString, level);
    QFETCH(int, classIndex);
    QFETCH(int, levelIndex);
    QFETCH(QString, line);
    const bool attackers = side == SideAttackers;
    (attackers ? AddAttacker : AddDefender)("Альфа", className, level);

    QCOMPARE(LinesOf(attackers ? Form1->Memo1 : Form1->Memo2), QStringList{line});
    const auto fighters = Form1->Battle().Fighters(side);
    QCOMPARE(fighters.size(), std::size_t{1});
    QCOMPARE(fighters[0], tarvela::TFighter("Альфа", classIndex, levelIndex));
    TComboBox* classBox = attackers ? Form1->ComboBox1 : Form1->ComboBox3;
    TComboBox* levelBox = attackers ? Form1->ComboBox2 : Form1->ComboBox4;
    // Compared with the typed spelling, not the item's: "BK" must stay in Latin letters although
    // the fighter got level 0.
    QCOMPARE(QString::fromStdString(levelBox->Text()), level);
    QCOMPARE(QString::fromStdString(classBox->Text()), className);
  }

  // Every refusal, one after another, on teams that already hold fighters
  // and typed text: each gives its one box, nothing reaches a team or a
  // list, and the window still adds afterwards.
  void refusalsInSequenceLeaveBothTeamsAsTheyWere() {
    AddAttacker("Альфа", "маг", "ВК");
    AddAttacker("Гамма", "вампир", "5");
    TypeText(Form1->Memo1, "заметка");
    AddAttacker("Дельта", "боец", "2");
    AddDefender("Бета", "боец", "3");
    TypeText(Form1->Memo2, "план\n");
    AddDefender("Полк", "маг", "7");
    // Two defenders are there already, so counting from 2 gives 198 clicks and a full side of 200.
    for (int i = 2; i < MaxFighters; ++i) Click(Form1->Button5);
    // One snapshot serves all steps, so a small change left by an early refusal can't become the
    // new baseline. The fields aren't part of it because each step rewrites them.
    const TRosterState before = TRosterState::Now();
    QCOMPARE(before.Attackers.size(), std::size_t{3});
    // The note stands between the second and third fighter, so from here on list lines and team
    // indexes no longer match.
    QCOMPARE(before.Lines1.at(2), QString("заметка"));
    QCOMPARE(before.Defenders.size(), std::size_t{MaxFighters});

    struct TStep {
      const char* Label;
      int Side;
      QString Name, ClassName, Level;
      QStringList Said;
    };
    const QString tooLong(tarvela::MaxNameLength + 1, u'Щ');
    const QString full = "уже 200 бойцов";  // the defenders' box names this too
    // clang-format off
    const std::vector<TStep> steps = {
        {"class no item", SideAttackers, "Эпсилон", "воин", "1",
         {"«КЛАСС»", "«АТАКУЮЩИЕ»", "«воин»", "маг, боец или вампир"}},
        {"class emptied", SideDefenders, "Бета", "", "1",
         {"Не выбран класс", "«ЗАЩИЩАЮЩИЕСЯ»", "маг, боец или вампир", full}},
        {"level no item", SideDefenders, "Бета", "боец", "9",
         {"«УРОВЕНЬ»", "«ЗАЩИЩАЮЩИЕСЯ»", "«9»", "ВК или число от 1 до 7", full}},
        {"level emptied", SideAttackers, "Эпсилон", "маг", "",
         {"Не выбран уровень", "«АТАКУЮЩИЕ»", "ВК или число от 1 до 7"}},
        {"name too long", SideAttackers, tooLong, "маг", "ВК",
         {"«ИМЯ»", "«АТАКУЮЩИЕ»", "200 знаков", "не больше 199"}},
        {"side full", SideDefenders, "Бета", "боец", "3",
         {"«ЗАЩИЩАЮЩИЕСЯ»", full, "«Очистить»"}},
    };
    // clang-format on
    for (const TStep& step : steps) {
      const bool attackers = step.Side == SideAttackers;
      Native(*(attackers ? Form1->Edit1 : Form1->Edit2))->setText(step.Name);
      TComboBox* classBox = attackers ? Form1->ComboBox1 : Form1->ComboBox3;
      TComboBox* levelBox = attackers ? Form1->ComboBox2 : Form1->ComboBox4;
      EraseField(classBox);
      TypeText(classBox, step.ClassName);
      EraseField(levelBox);
      TypeText(levelBox, step.Level);

      Click(attackers ? Form1->Button1 : Form1->Button5);

      const std::vector<TMessageBox> boxes = window_.TakeBoxes();
      // A failed check ends the whole test, not just this step, so the label is what tells which
      // refusal went wrong.
      QVERIFY2(boxes.size() == 1, step.Label);
      QVERIFY2(boxes[0].Type == TMsgDlgType::mtWarning, step.Label);
      const QString text = QString::fromStdString(boxes[0].Text);
      for (const QString& part : step.Said)
        QVERIFY2(text.contains(part), qPrintable(QString(step.Label) + ": " + text));
      QVERIFY2(TRosterState::Now() == before, step.Label);
    }

    AddAttacker("Омега", "вампир", "ВК");
    // The expected state is the old one plus one fighter and one line, so anything else the
    // addition changed shows up.
    TRosterState after = before;
    after.Attackers.emplace_back("Омега", 2, 0);
    after.Lines1 << "Омега - вампир вне категорий";
    const TRosterState now = TRosterState::Now();
    QCOMPARE(now.Attackers, after.Attackers);
    QCOMPARE(now.Lines1, after.Lines1);
    QVERIFY(now.Defenders == after.Defenders);
    QCOMPARE(now.Lines2, after.Lines2);
    // Text1 isn't compared, since the copy in `after` still lacks the new line. The defenders'
    // text must be the same to the character.
    QCOMPARE(now.Text2, after.Text2);
  }

  void typingIntoASelector_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TFinish>("finish");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<QString>("shown");
    using enum TFinish;
    // clang-format off
    QTest::newRow("3 selects 3")        << "ComboBox2" << "3"     << Nothing   <<  3 << "3";
    QTest::newRow("9 begins no item")   << "ComboBox4" << "9"     << Nothing   << -1 << "9";
    // The selector completes a beginning to the first match, so two typed letters show the whole
    // word and select item 0.
    QTest::newRow("ма selects маг")     << "ComboBox1" << "ма"    << Nothing   <<  0 << "маг";
    QTest::newRow("either case")        << "ComboBox3" << "ВАМ"   << Nothing   <<  2 << "вампир";
    QTest::newRow("вк selects ВК")      << "ComboBox2" << "вк"    << Nothing   <<  0 << "ВК";
    QTest::newRow("typed past an item") << "ComboBox1" << "магия" << Nothing   << -1 << "магия";
    // "бо" is first completed to "боец"; Backspace deletes the added "ец". What remains must not
    // be completed again, so no item is selected.
    QTest::newRow("completion deleted") << "ComboBox3" << "бо"    << Backspace << -1 << "бо";
    QTest::newRow("emptied")            << "ComboBox4" << ""      << Nothing   << -1 << "";
    // An editable Qt combo box by default adds the typed text as an item on Enter, which is why
    // the test also compares the item count.
    QTest::newRow("Enter adds no item") << "ComboBox1" << "воин"  << Return    << -1 << "воин";
    // clang-format on
  }

  void typingIntoASelector() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(TFinish, finish);
    QFETCH(int, itemIndex);
    QFETCH(QString, shown);
    // The cast gives null both for an unknown name and for a component of another kind, so a
    // mistyped row fails at the next check.
    auto* selector = dynamic_cast<TComboBox*>(Form1->FindComponent(box.toStdString()));
    QVERIFY(selector != nullptr);
    const int items = selector->Items->Count();

    EraseField(selector);
    TypeText(selector, typed);
    // Keys go to whichever widget has the focus, so this relies on the typing above having left it
    // in the selector.
    if (finish == TFinish::Backspace)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    if (finish == TFinish::Return) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(selector->ItemIndex(), itemIndex);
    QCOMPARE(QString::fromStdString(selector->Text()), shown);
    QCOMPARE(selector->Items->Count(), items);
  }

  void typedTextStaysAheadOfAppendedLines_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    // Without a closing break the next fighter must start a new line; with one, as in the next
    // row, no blank line may appear between them.
    QTest::newRow("no line break") << "заметка" << QStringList{"заметка"};
    QTest::newRow("closed by Enter") << "заметка\n" << QStringList{"заметка"};
    QTest::newRow("two lines") << "раз\nдва" << QStringList{"раз", "два"};
  }

  void typedTextStaysAheadOfAppendedLines() {
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    AddDefender("Бета", "боец", "3");
    TypeText(Form1->Memo2, typed);
    AddDefender("Гамма", "маг", "ВК");
    // A second addition shows that only the typed text needed closing: the line after an ordinary
    // fighter's line gets no extra break.
    Click(Form1->Button5);

    const QStringList expected =
        QStringList{"Бета - боец 3 уровня"} + lines +
        QStringList{"Гамма - маг вне категорий", "Гамма - маг вне категорий"};
    QCOMPARE(LinesOf(Form1->Memo2), expected);
    QCOMPARE(Form1->Battle().FighterCount(SideDefenders), 3);  // the roster takes nothing typed
  }

 private:
  TWindowFixture window_;
};

// Creates the QApplication before the test object, as widgets can't exist without one.
QTEST_MAIN(WindowRosterTest)
#include "window_roster_test.moc"
