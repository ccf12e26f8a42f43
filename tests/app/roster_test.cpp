// Building the two teams on "Состав" by hand: typing into the fields and
// selectors, clicking "Добавить" and "Очистить", reading the roster lists,
// and every refusal, each with its one warning box and nothing changed.

#include <gtest/gtest.h>

#include <regex>

#include "engine/fighter.h"
#include "hands.h"

using tarvela::MaxFighters;
using tarvela::SideAttackers;
using tarvela::SideDefenders;

namespace {

using TLines = std::vector<std::string>;

class WindowRosterTest : public testing::Test {
 protected:
  void SetUp() override { Hands().Reset(); }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
  }
};

std::string Repeated(std::string_view letter, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += letter;
  return text;
}

// Everything a refused click must leave as it was.
struct TEntryState {
  TLines Attackers, Defenders;
  std::size_t AttackerCount, DefenderCount;
  TLines Fields;

  static TEntryState Now() {
    THands& hands = Hands();
    const tarvela::TRosters teams = hands.Teams();
    TLines fields;
    for (const char* edit : {"Edit1", "Edit2"}) fields.push_back(hands.Text(edit));
    for (const char* box : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
      fields.push_back(hands.Text(box) + "#" + std::to_string(hands.Selected(box)));
    }
    return {Lines("Memo1"), Lines("Memo2"), teams.Attackers.size(), teams.Defenders.size(), fields};
  }

  bool operator==(const TEntryState&) const = default;
};

// Both teams as the program holds them and as their lists show them.
struct TRosterState {
  tarvela::TRosters Teams;
  TLines Lines1, Lines2;
  std::string Text1, Text2;

  static TRosterState Now() {
    return {Hands().Teams(), Lines("Memo1"), Lines("Memo2"), Hands().Text("Memo1"),
            Hands().Text("Memo2")};
  }

  bool operator==(const TRosterState&) const = default;
};

bool Says(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(WindowRosterTest, AddingListsEachFighterOnItsSide) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "ВК");
  hands.Click("Button1");  // the fields keep their text: the same fighter again
  AddDefender("Бета", "боец", "3");
  AddDefender("", "вампир", "7");
  const std::string longest = Repeated("Ж", tarvela::MaxNameLength);
  AddAttacker(longest, "боец", "1");

  EXPECT_EQ(Lines("Memo1"), (TLines{"Альфа - маг вне категорий", "Альфа - маг вне категорий",
                                    longest + " - боец 1 уровня"}));
  EXPECT_EQ(Lines("Memo2"), (TLines{"Бета - боец 3 уровня", " - вампир 7 уровня"}));

  const tarvela::TRosters teams = hands.Teams();
  ASSERT_EQ(teams.Attackers.size(), 3u);
  ASSERT_EQ(teams.Defenders.size(), 2u);
  EXPECT_EQ(teams.Attackers[0], tarvela::TFighter("Альфа", 0, 0));
  EXPECT_EQ(teams.Attackers[1], tarvela::TFighter("Альфа", 0, 0));
  EXPECT_EQ(teams.Attackers[2], tarvela::TFighter(longest, 1, 1));
  EXPECT_EQ(teams.Defenders[0].Health, 14);
  EXPECT_EQ(teams.Defenders[1], tarvela::TFighter("", 2, 7));

  // Adding changes none of the fields.
  EXPECT_EQ(hands.Text("Edit2"), "");
  EXPECT_EQ(hands.Text("ComboBox3"), "вампир");
  EXPECT_EQ(hands.Selected("ComboBox3"), 2);
  EXPECT_EQ(hands.Selected("ComboBox4"), 7);
}

// A character beyond the first 65536 is a surrogate pair in UTF-16: it is a
// character like any other, kept whole.
TEST_F(WindowRosterTest, ANameWithASurrogatePairIsKept) {
  Hands().Fill("Edit2", "Дракон🐉");
  Hands().Click("Button5");
  EXPECT_EQ(Lines("Memo2"), TLines{"Дракон🐉 - маг вне категорий"});
  ASSERT_EQ(Hands().Teams().Defenders.size(), 1u);
  EXPECT_EQ(Hands().Teams().Defenders[0].Name, "Дракон🐉");
}

TEST_F(WindowRosterTest, ClearingOneSideLeavesTheOther) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "ВК");
  AddAttacker("Гамма", "вампир", "5");
  AddDefender("Бета", "боец", "3");
  hands.Type("Memo1", "заметка");
  const TLines defenders = Lines("Memo2");

  hands.Click("Button3");
  EXPECT_EQ(hands.Teams().Attackers.size(), 0u);
  EXPECT_EQ(hands.Text("Memo1"), "");  // typed text goes too
  EXPECT_EQ(hands.Teams().Defenders.size(), 1u);
  EXPECT_EQ(Lines("Memo2"), defenders);
  EXPECT_EQ(hands.Text("Edit1"), "Гамма");

  AddAttacker("Дельта", "маг", "2");
  EXPECT_EQ(hands.Teams().Attackers.at(0).Name, "Дельта");
  EXPECT_EQ(Lines("Memo1"), TLines{"Дельта - маг 2 уровня"});

  hands.Click("Button4");
  EXPECT_EQ(hands.Text("Memo2"), "");
  hands.Click("Button4");  // clearing an empty side
  EXPECT_EQ(hands.Teams().Defenders.size(), 0u);
  EXPECT_EQ(hands.Teams().Attackers.size(), 1u);
}

struct TRefusal {
  const char* Label;
  int Side;
  std::string Name, ClassName, Level;
  int AlreadyThere;  // fighters on the side before the click
  TLines Said;
};

std::vector<TRefusal> Refusals() {
  const std::string tooLong = Repeated("Щ", tarvela::MaxNameLength + 1);
  const std::string lineBreak = "перевод строки";
  const std::string latin = "в нём есть латинские буквы";
  // Half of a surrogate pair alone, as the hands write it.
  const std::string high = "\xED\xA0\xBD";  // 0xD83D
  const std::string low = "\xED\xB0\x89";   // 0xDC09
  // clang-format off
  return {
      {"class no item", SideAttackers, "Альфа", "воин", "1", 0,
       {"«КЛАСС»", "«АТАКУЮЩИЕ»", "«воин»", "маг, боец или вампир"}},
      {"class emptied", SideDefenders, "Бета", "", "1", 1,
       {"Не выбран класс", "«ЗАЩИЩАЮЩИЕСЯ»", "маг, боец или вампир"}},
      {"level no item", SideDefenders, "Бета", "боец", "9", 1,
       {"«УРОВЕНЬ»", "«ЗАЩИЩАЮЩИЕСЯ»", "«9»", "ВК или число от 1 до 7"}},
      {"level emptied", SideAttackers, "Альфа", "маг", "", 0,
       {"Не выбран уровень", "«АТАКУЮЩИЕ»", "ВК или число от 1 до 7"}},
      {"name too long", SideAttackers, tooLong, "маг", "ВК", 0,
       {"«ИМЯ»", "«АТАКУЮЩИЕ»", "200 знаков", "не больше 199"}},
      {"side full", SideDefenders, "Бета", "боец", "3", MaxFighters,
       {"«ЗАЩИЩАЮЩИЕСЯ»", "уже 200 бойцов", "«Очистить»"}},
      // Pasted names that would break the list's one line per fighter, or
      // that hold no character where the platform would quietly write one.
      {"name with \\n", SideAttackers, "Аль\nфа", "маг", "ВК", 0,
       {"«ИМЯ»", "«АТАКУЮЩИЕ»", lineBreak, "(U+000A)"}},
      // An invisible control of writing direction, named by its code.
      {"name with U+202E", SideDefenders, "Бета\u202Eатеб", "маг", "ВК", 1,
       {"«ИМЯ»", "«ЗАЩИЩАЮЩИЕСЯ»", "управляющий знак (U+202E)"}},
      {"name with \\r\\n", SideDefenders, "Бета\r\n", "маг", "ВК", 1,
       {"«ИМЯ»", "«ЗАЩИЩАЮЩИЕСЯ»", lineBreak}},
      {"lone high surrogate", SideAttackers, "Аль" + high + "фа", "маг", "ВК", 0,
       {"«ИМЯ»", "«АТАКУЮЩИЕ»", "нельзя сохранить"}},
      {"lone low surrogate at the end", SideDefenders, "Бета" + low, "маг", "ВК", 1,
       {"«ИМЯ»", "«ЗАЩИЩАЮЩИЕСЯ»", "нельзя сохранить"}},
      // Latin letters that no spelling takes: the box says they are there,
      // since they can look like the Cyrillic ones.
      {"class half Latin", SideDefenders, "Бета", "Boец", "1", 1,
       {"«КЛАСС»", "«Boец»", latin, "маг, боец или вампир"}},
      {"class in Latin letters", SideAttackers, "Альфа", "mag", "1", 0,
       {"«КЛАСС»", "«mag»", latin}},
      {"level in Latin letters", SideAttackers, "Альфа", "маг", "bk", 0,
       {"«УРОВЕНЬ»", "«bk»", latin, "ВК или число от 1 до 7"}},
  };
  // clang-format on
}

// Each refusal on a window whose defenders already hold a fighter.
TEST_F(WindowRosterTest, RefusesWhatCannotBeAdded) {
  THands& hands = Hands();
  for (const TRefusal& each : Refusals()) {
    SCOPED_TRACE(each.Label);
    hands.Reset();
    const bool attackers = each.Side == SideAttackers;
    const char* nameField = attackers ? "Edit1" : "Edit2";
    const char* classBox = attackers ? "ComboBox1" : "ComboBox3";
    const char* levelBox = attackers ? "ComboBox2" : "ComboBox4";
    const char* addButton = attackers ? "Button1" : "Button5";
    AddDefender("Полк", "маг", "7");
    if (each.AlreadyThere > 1) {
      AddDefender("Полк", each.ClassName, each.Level);
      while (hands.Teams().Side(each.Side).size() < static_cast<std::size_t>(each.AlreadyThere)) {
        hands.Click(addButton);
      }
    }
    ASSERT_EQ(hands.Teams().Side(each.Side).size(), static_cast<std::size_t>(each.AlreadyThere));

    hands.Fill(nameField, each.Name);
    if (each.Name.find('\n') != std::string::npos && hands.Text(nameField) != each.Name) {
      // A page's one-line field drops the line breaks of what is pasted
      // into it, so that there no name holds one.
      EXPECT_EQ(hands.Text(nameField), std::regex_replace(each.Name, std::regex("[\r\n]"), ""));
      continue;
    }
    hands.Erase(classBox);
    hands.Type(classBox, each.ClassName);
    hands.Erase(levelBox);
    hands.Type(levelBox, each.Level);
    const TEntryState before = TEntryState::Now();

    hands.Click(addButton);

    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[0].Caption, "Генератор Битв Тарвелы.");
    for (const std::string& part : each.Said)
      EXPECT_TRUE(Says(boxes[0].Text, part)) << boxes[0].Text;
    if (!std::regex_search(each.ClassName + each.Level, std::regex("[A-Za-z]"))) {
      EXPECT_FALSE(Says(boxes[0].Text, "латинские")) << boxes[0].Text;
    }
    EXPECT_TRUE(TEntryState::Now() == before);
    EXPECT_EQ(hands.Teams().Side(each.Side).size(), static_cast<std::size_t>(each.AlreadyThere));
    EXPECT_EQ(hands.Teams().Side(1 - each.Side).size(), attackers ? 1u : 0u);
  }
  hands.Reset();
}

// What the command line takes for a class or a level the window takes
// too, and a Russian text typed with Latin letters that look the same:
// the fighter gets the item's class and level, its line the item's text,
// and the selector keeps what was typed.
TEST_F(WindowRosterTest, TakesTheSpellingsOfTheCommandLineAndLatinLookAlikes) {
  struct TCase {
    int Side;
    const char* ClassName;
    const char* Level;
    int ClassIndex;
    int LevelIndex;
    const char* Line;
  };
  // clang-format off
  const TCase cases[] = {
      {SideAttackers, "маг",     "BK",  0, 0, "Альфа - маг вне категорий"},     // BK in Latin letters
      {SideDefenders, "боец",    "vk",  1, 0, "Альфа - боец вне категорий"},
      {SideAttackers, "вампир",  "VK",  2, 0, "Альфа - вампир вне категорий"},
      {SideDefenders, "mage",    "3",   0, 3, "Альфа - маг 3 уровня"},
      {SideAttackers, "Fighter", "7",   1, 7, "Альфа - боец 7 уровня"},
      {SideDefenders, "vampire", "BK",  2, 0, "Альфа - вампир вне категорий"},
      {SideAttackers, "BAMПИP",  "2",   2, 2, "Альфа - вампир 2 уровня"},       // half Latin
      {SideDefenders, "бoeц",    "5",   1, 5, "Альфа - боец 5 уровня"},         // half Latin
      {SideAttackers, " маг ",   " 4 ", 0, 4, "Альфа - маг 4 уровня"},          // blanks around
  };
  // clang-format on
  THands& hands = Hands();
  for (const TCase& each : cases) {
    SCOPED_TRACE(std::string(each.ClassName) + " " + each.Level);
    hands.Reset();
    const bool attackers = each.Side == SideAttackers;
    (attackers ? AddAttacker : AddDefender)("Альфа", each.ClassName, each.Level);

    EXPECT_EQ(Lines(attackers ? "Memo1" : "Memo2"), TLines{each.Line});
    const std::vector<tarvela::TFighter> fighters = hands.Teams().Side(each.Side);
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters[0], tarvela::TFighter("Альфа", each.ClassIndex, each.LevelIndex));
    EXPECT_EQ(hands.Text(attackers ? "ComboBox2" : "ComboBox4"), each.Level);
    EXPECT_EQ(hands.Text(attackers ? "ComboBox1" : "ComboBox3"), each.ClassName);
  }
}

// Every refusal, one after another, on teams that already hold fighters
// and typed text: each gives its one box, nothing reaches a team or a
// list, and the window still adds afterwards.
TEST_F(WindowRosterTest, RefusalsInSequenceLeaveBothTeamsAsTheyWere) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "ВК");
  AddAttacker("Гамма", "вампир", "5");
  hands.Type("Memo1", "заметка");
  AddAttacker("Дельта", "боец", "2");
  AddDefender("Бета", "боец", "3");
  hands.Type("Memo2", "план\n");
  AddDefender("Полк", "маг", "7");
  for (int i = 2; i < MaxFighters; ++i) hands.Click("Button5");
  const TRosterState before = TRosterState::Now();
  ASSERT_EQ(before.Teams.Attackers.size(), 3u);
  ASSERT_EQ(before.Lines1.at(2), "заметка");
  ASSERT_EQ(before.Teams.Defenders.size(), std::size_t{MaxFighters});

  struct TStep {
    const char* Label;
    int Side;
    std::string Name, ClassName, Level;
    TLines Said;
  };
  const std::string tooLong = Repeated("Щ", tarvela::MaxNameLength + 1);
  const std::string full = "уже 200 бойцов";  // the defenders' box names this too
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
    SCOPED_TRACE(step.Label);
    const bool attackers = step.Side == SideAttackers;
    hands.Fill(attackers ? "Edit1" : "Edit2", step.Name);
    const char* classBox = attackers ? "ComboBox1" : "ComboBox3";
    const char* levelBox = attackers ? "ComboBox2" : "ComboBox4";
    hands.Erase(classBox);
    hands.Type(classBox, step.ClassName);
    hands.Erase(levelBox);
    hands.Type(levelBox, step.Level);

    hands.Click(attackers ? "Button1" : "Button5");

    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    for (const std::string& part : step.Said)
      EXPECT_TRUE(Says(boxes[0].Text, part)) << boxes[0].Text;
    EXPECT_TRUE(TRosterState::Now() == before);
  }

  AddAttacker("Омега", "вампир", "ВК");
  TRosterState after = before;
  after.Teams.Attackers.emplace_back("Омега", 2, 0);
  after.Lines1.push_back("Омега - вампир вне категорий");
  const TRosterState now = TRosterState::Now();
  EXPECT_EQ(now.Teams.Attackers, after.Teams.Attackers);
  EXPECT_EQ(now.Lines1, after.Lines1);
  EXPECT_TRUE(now.Teams.Defenders == after.Teams.Defenders);
  EXPECT_EQ(now.Lines2, after.Lines2);
  EXPECT_EQ(now.Text2, after.Text2);
}

// Typed text that begins an item's text completes the field to that item,
// the completed part selected so that typing on replaces it; deleting
// never completes, and nothing typed becomes an item.
TEST_F(WindowRosterTest, TypingIntoASelector) {
  enum class TFinish { Nothing, Backspace, Enter };
  struct TCase {
    const char* Label;
    const char* Box;
    const char* Typed;
    TFinish Finish;
    int ItemIndex;
    const char* Shown;
    int SelectedFrom;  // the selection runs from here to the end of the text
  };
  using enum TFinish;
  // clang-format off
  const TCase cases[] = {
      {"3 selects 3",             "ComboBox2", "3",     Nothing,    3, "3",      1},
      {"9 begins no item",        "ComboBox4", "9",     Nothing,   -1, "9",      1},
      {"9 in the other selector", "ComboBox2", "9",     Nothing,   -1, "9",      1},
      {"ма selects маг",          "ComboBox1", "ма",    Nothing,    0, "маг",    2},
      {"в selects вампир",        "ComboBox1", "в",     Nothing,    2, "вампир", 1},
      {"either case",             "ComboBox3", "ВАМ",   Nothing,    2, "вампир", 3},
      {"Бо selects боец",         "ComboBox3", "Бо",    Nothing,    1, "боец",   2},
      {"вк selects ВК",           "ComboBox2", "вк",    Nothing,    0, "ВК",     2},
      {"вк, defenders",           "ComboBox4", "вк",    Nothing,    0, "ВК",     2},
      {"typed past an item",      "ComboBox1", "магия", Nothing,   -1, "магия",  5},
      {"one letter past",         "ComboBox1", "маги",  Nothing,   -1, "маги",   4},
      {"no item's start",         "ComboBox3", "воин",  Nothing,   -1, "воин",   4},
      {"completion deleted",      "ComboBox3", "бо",    Backspace, -1, "бо",     2},
      {"one letter, deleted",     "ComboBox1", "б",     Backspace, -1, "б",      1},
      {"emptied",                 "ComboBox4", "",      Nothing,   -1, "",       0},
      {"Enter adds no item",      "ComboBox1", "воин",  Enter,     -1, "воин",   4},
  };
  // clang-format on
  THands& hands = Hands();
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Label);
    const std::vector<std::string> items = hands.Items(each.Box);
    hands.Erase(each.Box);
    EXPECT_EQ(hands.Selected(each.Box), -1);
    hands.Type(each.Box, each.Typed);
    if (each.Finish == Backspace) hands.Press("Backspace");
    if (each.Finish == Enter) hands.Press("Enter");

    EXPECT_EQ(hands.Selected(each.Box), each.ItemIndex);
    EXPECT_EQ(hands.Text(each.Box), each.Shown);
    const int end = static_cast<int>(Units(each.Shown).size());
    EXPECT_EQ(hands.Selection(each.Box), std::make_pair(each.SelectedFrom, end));
    EXPECT_EQ(hands.Items(each.Box), items);
  }

  // Picking from the list as a click does.
  hands.Pick("ComboBox1", 2);
  EXPECT_EQ(hands.Selected("ComboBox1"), 2);
  EXPECT_EQ(hands.Text("ComboBox1"), "вампир");
}

// Typing into a text box changes only what it shows: the next line the
// program appends goes after the typed text, on a line of its own.
TEST_F(WindowRosterTest, TypedTextStaysAheadOfAppendedLines) {
  struct TCase {
    const char* Label;
    bool Attackers;
    bool ListedFirst;  // a fighter listed before the typing
    const char* Typed;
    TLines Lines;
  };
  const TCase cases[] = {
      {"no line break", false, true, "заметка", {"заметка"}},
      {"closed by Enter", false, true, "заметка\n", {"заметка"}},
      {"two lines", false, true, "раз\nдва", {"раз", "два"}},
      {"typed into the empty list", true, false, "заметка", {"заметка"}},
  };
  THands& hands = Hands();
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Label);
    hands.Reset();
    const auto add = each.Attackers ? AddAttacker : AddDefender;
    const char* memo = each.Attackers ? "Memo1" : "Memo2";
    TLines expected;
    if (each.ListedFirst) {
      add("Бета", "боец", "3");
      expected.push_back("Бета - боец 3 уровня");
    }
    hands.Type(memo, each.Typed);
    add("Гамма", "маг", "ВК");
    hands.Click(each.Attackers ? "Button1" : "Button5");

    expected.insert(expected.end(), each.Lines.begin(), each.Lines.end());
    expected.insert(expected.end(), {"Гамма - маг вне категорий", "Гамма - маг вне категорий"});
    EXPECT_EQ(Lines(memo), expected);
    std::string text;
    for (const std::string& line : expected) text += line + "\n";
    EXPECT_EQ(hands.Text(memo), text);
    // The roster takes nothing typed.
    EXPECT_EQ(hands.Teams().Side(each.Attackers ? SideAttackers : SideDefenders).size(),
              each.ListedFirst ? 3u : 2u);
  }
}

}  // namespace
