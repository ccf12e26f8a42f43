// The window as a working tool, through its menu: roster files saved and
// opened, refused files that change nothing, the program started on a
// roster with a seed, battles copied, replayed by their key and saved,
// each the same text the command line prints.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/command_line.h"
#include "commands/link.h"
#include "commands/shell_quote.h"
#include "engine/text.h"
#include "hands.h"
#include "input/input_error.h"
#include "rosterfile/roster.h"

namespace {

using TLines = std::vector<std::string>;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  file << bytes;
  ASSERT_TRUE(file.good()) << path;
}

std::string Repeated(std::string_view letter, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += letter;
  return text;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class WindowMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    Hands().Reset();
    Hands().AnswerFileDialogs(std::nullopt);
    folder_ = Hands().Path(std::string(TARVELA_PICTURE_DIR) + "/files");
    std::filesystem::create_directories(FileSystemPath(folder_));
  }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
    Hands().Reset();
  }

  // A shortcut pressed in the main window, as the user presses it.
  static void Press(std::string_view keys) {
    Hands().Focus("PageControl1");
    Hands().Press(keys);
  }

  std::string File(std::string_view name) const { return folder_ + "/" + std::string(name); }

  std::string folder_;
};

// Before any battle of the program's run is played: run as a test program
// of its own (see CMakeLists.txt).
using WindowBeforeAnyBattle = WindowMenuTest;
TEST_F(WindowBeforeAnyBattle, CopyingAndSavingSaySo) {
  THands& hands = Hands();
  hands.SetClipboard("прежнее");
  Press("Ctrl+Shift+C");
  hands.Choose("SaveBattleItem");
  const std::vector<TMessageBox> boxes = hands.TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const TMessageBox& box : boxes) {
    EXPECT_EQ(box.Type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(StartsWith(box.Text, "Битвы ещё не было.")) << box.Text;
  }
  EXPECT_EQ(hands.Clipboard(), "прежнее");
  EXPECT_TRUE(hands.TakeFileDialogs().empty());
}

TEST_F(WindowMenuTest, TheMenuBarHoldsEveryItemWithItsShortcut) {
  TLines expected{"&Файл",
                  "  &Открыть состав… Ctrl+O",
                  "  &Сохранить состав… Ctrl+S",
                  "  Сохранить &битву… ",
                  "&Правка",
                  "  &Копировать битву Ctrl+Shift+C",
                  "&Битва",
                  "  &Начать F5",
                  "  &Повторить битву… ",
                  "  &Шансы на победу… F6",
                  "  &Запечатанная битва… ",
                  "&Справка",
                  "  &Справка F1",
                  "  &О программе "};
  // A program that can end itself has «Выход» last in «Файл»; a page,
  // whose tab is the user's to close, has none.
  if (Hands().ProgramQuits()) {
    expected.insert(std::find(expected.begin(), expected.end(), "&Правка"), "  &Выход Ctrl+Q");
  }
  // A window that makes links (the page's, or one built with a site's
  // address) has «Ссылка на битву» after «Копировать битву».
  const TLines shown = Hands().MenuBar();
  const std::string link = "  &Ссылка на битву ";
  if (std::find(shown.begin(), shown.end(), link) != shown.end()) {
    expected.insert(std::find(expected.begin(), expected.end(), "&Битва"), link);
  }
  EXPECT_EQ(shown, expected);
}

// F1 opens the help in a window of its own, at its top; it lists every
// shortcut of the menu, tells each refusal and closes on Esc, its text box
// having the focus.
TEST_F(WindowMenuTest, HelpListsEveryShortcutAndClosesOnEsc) {
  THands& hands = Hands();
  Press("F1");
  ASSERT_TRUE(hands.Visible("HelpForm"));
  const std::string help = hands.Text("HelpMemo");
  EXPECT_EQ(help.rfind("ГЕНЕРАТОР БИТВ ТАРВЕЛЫ — СПРАВКА", 0), 0u);
  EXPECT_EQ(hands.TopLine("HelpMemo"), 0);
  hands.Focus("HelpMemo");
  for (const std::string& line : hands.MenuBar()) {
    const std::size_t blank = line.rfind(' ');
    const std::string shortcut = line.substr(blank + 1);
    if (!line.starts_with("  ") || shortcut.empty()) continue;
    EXPECT_NE(help.find("\n" + shortcut + "\t"), std::string::npos) << shortcut;
  }
  for (const char* words : {"200 бойцов", "199 знаков", "латинские буквы", "управляющий знак",
                            "ЗЕРНО+ЧИСЛО", "«Остановить»", "*.tarvela", "F10", "Esc",
                            "*.tarvela-secret", "по правилам темы это поражение"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
  hands.Press("Escape");
  EXPECT_FALSE(hands.Visible("HelpForm"));
}

// The help's table of keys stands in two columns in whatever font the
// system gives the help: each row a key, a tab and what it does, a row that
// goes on starting with the tab, and what each key does starting at one
// place, clear of the longest key.
TEST_F(WindowMenuTest, TheHelpsKeysStandInTwoColumns) {
  THands& hands = Hands();
  Press("F1");
  ASSERT_TRUE(hands.Visible("HelpForm"));
  const TLines lines = Lines("HelpMemo");
  const auto table = std::find(lines.begin(), lines.end(), "КЛАВИШИ");
  ASSERT_NE(table, lines.end());
  std::optional<int> column;
  int rows = 0;
  for (auto row = table + 1; row != lines.end() && !row->empty(); ++row, ++rows) {
    SCOPED_TRACE(*row);
    const std::size_t tab = row->find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(row->find("  "), std::string::npos);
    const int line = static_cast<int>(row - lines.begin());
    const int after = static_cast<int>(Units(row->substr(0, tab + 1)).size());
    const std::optional<int> left = hands.CharacterLeft("HelpMemo", line, after);
    if (!left) continue;
    if (!column) column = left;
    EXPECT_EQ(left, column);
    // The key itself ends before the column, with room to spare.
    if (tab > 0) {
      EXPECT_LT(*hands.CharacterLeft("HelpMemo", line, after - 1) + 8, *column);
    }
  }
  EXPECT_GE(rows, 12);
  hands.Press("Escape");
}

// The letter after '&' as a code point, lower-cased as far as Russian and
// Latin go; 0 when the caption has none.
std::uint32_t AccessKey(const std::string& caption) {
  std::size_t at = caption.find('&');
  if (at == std::string::npos) return 0;
  ++at;
  const std::uint32_t letter = tarvela::DecodeUtf8(caption, at).value_or(0);
  if ((letter >= U'А' && letter <= U'Я') || (letter >= U'A' && letter <= U'Z')) {
    return letter + 0x20;  // both alphabets put the small letters 32 on
  }
  return letter;
}

TEST_F(WindowMenuTest, EveryMenuAndItemHasAnAccessKeyOfItsOwn) {
  // The bar's menus among themselves, each menu's items among themselves.
  std::map<std::string, std::set<std::uint32_t>> taken;
  std::string menu;
  for (const std::string& line : Hands().MenuBar()) {
    const bool item = line.starts_with("  ");
    if (!item) menu = line;
    const std::uint32_t key = AccessKey(line);
    EXPECT_NE(key, 0u) << line;
    EXPECT_TRUE(taken[item ? menu : ""].insert(key).second) << "the key of " << line << " is taken";
  }
}

// Ctrl+Shift+C copies the battle wherever the focus is, a text field
// included; Ctrl+C there still copies the field's own selection.
TEST_F(WindowMenuTest, CopyingTheBattleWorksFromEveryField) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "1");
  AddDefender("Бета", "боец", "2");
  Press("F5");
  hands.Choose("CopyBattleItem");
  const std::string battle = hands.Clipboard();
  ASSERT_NE(battle.find("Победили"), std::string::npos) << battle;
  for (const char* field : {"Edit1", "ComboBox2", "Memo1", "Edit2", "Memo3", "Memo4"}) {
    SCOPED_TRACE(field);
    hands.SetClipboard("");
    hands.Focus(field);
    hands.Press("Ctrl+Shift+C");
    EXPECT_EQ(hands.Clipboard(), battle);
  }
  hands.Fill("Edit1", "Гамма");
  // Reached by Tab, the field is selected whole.
  hands.Focus("Edit1");
  hands.Press("Shift+Tab");
  hands.Press("Tab");
  ASSERT_EQ(hands.Selection("Edit1"), std::make_pair(0, 5));
  hands.Press("Ctrl+C");
  EXPECT_EQ(hands.Clipboard(), "Гамма");
}

// Every class at every level, on each side in another order.
void EnterEveryClassAndLevel() {
  const auto& classes = tarvela::ClassNames;
  const TLines levels{"ВК", "1", "2", "3", "4", "5", "6", "7"};
  int n = 0;
  for (const std::string_view className : classes) {
    for (const std::string& level : levels) {
      ++n;
      AddAttacker("Атакующий " + std::to_string(n), className, level);
      AddDefender("Защитник " + std::to_string(n), classes[(n + 1) % tarvela::ClassCount],
                  levels[(n * 3) % 8]);
    }
  }
}

TEST_F(WindowMenuTest, RosterFilesRoundTrip) {
  const char* const kinds[] = {"every class and level", "199-character names", "an empty team",
                               "both teams empty"};
  THands& hands = Hands();
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kinds[kind]);
    hands.Reset();
    switch (kind) {
      case 0:
        EnterEveryClassAndLevel();
        break;
      case 1:
        AddAttacker(Repeated("Ж", 199), "вампир", "ВК");
        AddAttacker(std::string(198, 'a') + "\"", "маг", "7");
        AddDefender("«" + Repeated("ё", 197) + "»", "боец", "3");
        break;
      case 2:
        AddDefender("Один", "маг", "2");
        AddDefender("", "боец", "ВК");
        break;
      default:
        break;
    }
    const TLines attackers = Lines("Memo1");
    const TLines defenders = Lines("Memo2");
    const tarvela::TRosters rosters = hands.Teams();

    // A Cyrillic name, which the platform's file calls must take whole.
    const std::string file = File("состав окна.json");
    hands.AnswerFileDialogs(file);
    Press("Ctrl+S");
    std::vector<TFileDialog> dialogs = hands.TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Kind, TFileDialogKind::Save);
    // A roster is saved as the program's own type of file; the first, from
    // no file, is proposed a name of that type.
    EXPECT_EQ(dialogs[0].DefaultExt, "tarvela");
    if (kind == 0) {
      EXPECT_EQ(dialogs[0].FileName, "состав.tarvela");
    }
    EXPECT_TRUE(tarvela::ReadRosterFile(file) == rosters);
    // Names stand in the file as entered, in UTF-8.
    if (kind == 1) {
      EXPECT_NE(ReadAll(file).find(Repeated("Ж", 199)), std::string::npos);
    }

    hands.Click("Button3");
    hands.Click("Button4");
    AddAttacker("Лишний", "маг", "1");
    Press("Ctrl+O");
    dialogs = hands.TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Kind, TFileDialogKind::Open);
    // Any JSON file may hold a roster, and the open dialog offers them too.
    EXPECT_NE(dialogs[0].Filter.find("*.json"), std::string::npos);
    EXPECT_EQ(Lines("Memo1"), attackers);
    EXPECT_EQ(Lines("Memo2"), defenders);
    EXPECT_TRUE(hands.Teams() == rosters);
  }
}

TEST_F(WindowMenuTest, RefusedFilesChangeNothing) {
  struct TCase {
    const char* Label;
    std::string Content;  // "(folder)", "(none)" or the file's bytes
  };
  std::string crowd = "{\"attackers\": [";
  for (int i = 0; i < 201; ++i) {
    crowd += std::string(i > 0 ? "," : "") + "{\"name\": \"x\", \"class\": \"маг\", \"level\": 1}";
  }
  const TCase cases[] = {
      {"no such file", "(none)"},
      {"a folder", "(folder)"},
      {"empty", ""},
      {"not JSON", "{\"attackers\": ["},
      {"not UTF-8", "{\"attackers\": [{\"name\": \"\xff\"}]}"},
      {"unknown key", "{\"attackers\": [], \"defender\": []}"},
      {"bad class", "{\"attackers\": [{\"name\": \"А\", \"class\": \"рыцарь\", \"level\": 1}]}"},
      {"bad level", "{\"defenders\": [{\"name\": \"А\", \"class\": \"маг\", \"level\": 8}]}"},
      {"name too long", "{\"attackers\": [{\"name\": \"" + Repeated("Я", 200) +
                            "\", \"class\": \"маг\", \"level\": \"ВК\"}]}"},
      {"201 fighters", crowd + "]}"},
  };
  THands& hands = Hands();
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Label);
    hands.Reset();
    AddAttacker("Альфа", "маг", "ВК");
    AddDefender("Бета", "боец", "3");
    const TLines attackers = Lines("Memo1");
    const TLines defenders = Lines("Memo2");
    const tarvela::TRosters rosters = hands.Teams();

    const std::string path = File("плохой.json");
    if ((each.Content == "(none)" || each.Content == "(folder)") && !hands.DialogsTakeAnyPath()) {
      continue;
    }
    std::filesystem::remove_all(FileSystemPath(path));
    if (each.Content == "(folder)") {
      ASSERT_TRUE(std::filesystem::create_directory(FileSystemPath(path)));
    } else if (each.Content != "(none)") {
      Write(path, each.Content);
    }
    hands.AnswerFileDialogs(path);
    hands.Choose("OpenRosterItem");

    // The same words as the command line's, in a warning box.
    const TRun cli = RunCli({"-r", path});
    ASSERT_EQ(cli.Status, 2);
    const std::string prefix = "tarvela-battles-cli: ";
    ASSERT_TRUE(StartsWith(cli.Err, prefix) && EndsWith(cli.Err, "\n")) << cli.Err;
    std::string message = cli.Err.substr(prefix.size(), cli.Err.size() - prefix.size() - 1);
    // The file as the window names it.
    if (const std::size_t at = message.find(path); at != std::string::npos) {
      message.replace(at, path.size(), hands.FileShownAs(path));
    }
    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    // A sentence of its own in the box: the same words, from a capital.
    EXPECT_EQ(boxes[0].Text, tarvela::AsSentence(message));
    EXPECT_TRUE(StartsWith(boxes[0].Text, "Файл «")) << boxes[0].Text;
    EXPECT_NE(boxes[0].Text.find("плохой.json"), std::string::npos) << boxes[0].Text;

    EXPECT_EQ(Lines("Memo1"), attackers);
    EXPECT_EQ(Lines("Memo2"), defenders);
    EXPECT_TRUE(hands.Teams() == rosters);
  }
  std::filesystem::remove_all(FileSystemPath(File("плохой.json")));
}

TEST_F(WindowMenuTest, AFailedSaveNamesTheFileAndLeavesNoFile) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "ВК");
  const std::string file = File("нет такой папки/состав.json");
  hands.AnswerFileDialogs(file);
  Press("Ctrl+S");
  const std::vector<TMessageBox> boxes = hands.TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
  EXPECT_NE(boxes[0].Text.find(file), std::string::npos) << boxes[0].Text;
  EXPECT_FALSE(std::filesystem::exists(FileSystemPath(file)));
  EXPECT_EQ(Lines("Memo1"), TLines{"Альфа - маг вне категорий"});
}

// A battle's link, on any backend: the roster file's fighters, then those of
// -a and -d, and with a seed the battle played and shown at once.
TEST_F(WindowMenuTest, StartedWithFightersAndASeedPlaysTheCommandLinesBattle) {
  THands& hands = Hands();
  const std::string roster = hands.Path(TARVELA_ROSTER);
  hands.StartWith({"-a", "Альфа:маг:2", "-d", "Бета:боец:3", roster, "--seed", "42+3"});
  const tarvela::TRosters rosters = tarvela::ReadRosterFile(roster);
  EXPECT_EQ(Lines("Memo1").size(), rosters.Attackers.size() + 1);
  EXPECT_EQ(Lines("Memo2").size(), rosters.Defenders.size() + 1);
  EXPECT_EQ(Lines("Memo2").back(), "Бета - боец 3 уровня");
  const TRun cli =
      RunCli({"-r", roster, "-a", "Альфа:маг:2", "-d", "Бета:боец:3", "--seed", "42+3"});
  ASSERT_EQ(cli.Status, 0) << cli.Err;
  std::string shown;
  for (const std::string& line : Lines("Memo3")) shown += line + "\n";
  shown += "\n";
  for (const std::string& line : Lines("Memo4")) shown += line + "\n";
  EXPECT_EQ(shown, cli.Out);
}

// A side the file and -a fill past what it holds: a box, and no battle.
TEST_F(WindowMenuTest, StartedWithTooManyFightersSaysSoAndPlaysNothing) {
  THands& hands = Hands();
  const std::string roster = hands.Path(TARVELA_ROSTER);
  const tarvela::TRosters rosters = tarvela::ReadRosterFile(roster);
  std::vector<std::string> many = {roster, "--seed", "1"};
  for (std::size_t i = rosters.Attackers.size(); i <= tarvela::MaxFighters; ++i) {
    many.insert(many.end(), {"-a", "Боец:боец:1"});
  }
  hands.StartWith(many);
  const auto boxes = hands.TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("Слишком много атакующих: 201"), std::string::npos) << boxes[0].Text;
  EXPECT_EQ(Lines("Memo1").size(), rosters.Attackers.size());
  EXPECT_EQ(Lines("Memo3"), TLines{});
}

TEST_F(WindowMenuTest, StartedOnARosterWithASeedCopiesAndSavesWhatTheCommandLinePrints) {
  THands& hands = Hands();
  const std::string roster = hands.Path(TARVELA_ROSTER);
  hands.StartWith({"--seed", "42", roster});
  const tarvela::TRosters rosters = tarvela::ReadRosterFile(roster);
  EXPECT_EQ(Lines("Memo1").size(), rosters.Attackers.size());
  EXPECT_EQ(Lines("Memo2").size(), rosters.Defenders.size());
  Press("F5");
  hands.SetClipboard("прежнее");
  Press("Ctrl+Shift+C");

  const TRun cli = RunCli({"-r", roster, "--seed", "42"});
  ASSERT_EQ(cli.Status, 0);
  EXPECT_EQ(hands.Clipboard(), cli.Out);

  // Saved under a Cyrillic name: a first line with the battle's key, then
  // the same text.
  const std::string file = File("Битва окна.txt");
  hands.AnswerFileDialogs(file);
  hands.Choose("SaveBattleItem");
  const std::string saved = ReadAll(file);
  const std::size_t firstLine = saved.find('\n');
  ASSERT_NE(firstLine, std::string::npos);
  EXPECT_NE(saved.substr(0, firstLine).find("42+0"), std::string::npos)
      << saved.substr(0, firstLine);
  EXPECT_EQ(saved.substr(firstLine + 1), cli.Out);

  // The battle's teams are still the file's, whatever the battle did to
  // their health: its replay command names the file, by its whole path.
  hands.Choose("ReplayItem");
  const std::string command = hands.Text("CommandEdit");
  const std::u8string root = FileSystemPath(roster).root_path().make_preferred().u8string();
  EXPECT_TRUE(
      StartsWith(command, "tarvela-battles-cli -r " + std::string(root.begin(), root.end())) &&
      EndsWith(command, " --seed 42+0"))
      << command;
  hands.Close("ReplayForm");
}

std::vector<std::string> ManyAttackers(int count) {
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back("-a");
    arguments.push_back("Боец " + std::to_string(i) + ":боец:1");
  }
  return arguments;
}

TEST(WindowStartOptions, FightersComeAsTheCommandLineGivesThem) {
  const TStartOptions options = ParseStartOptions(
      {"-a", "Аль:фа:маг:ВК", "-d", ":боец:3", "--attacker=Бета:vampire:vk", "--seed", "5+2"});
  ASSERT_EQ(options.Attackers.size(), 2u);
  ASSERT_EQ(options.Defenders.size(), 1u);
  EXPECT_EQ(tarvela::FighterArgument(options.Attackers[0].Fighter), "Аль:фа:маг:ВК");
  EXPECT_EQ(tarvela::FighterArgument(options.Attackers[1].Fighter), "Бета:вампир:ВК");
  EXPECT_EQ(tarvela::FighterArgument(options.Defenders[0].Fighter), ":боец:3");
  EXPECT_EQ(options.Seed->Text(), "5+2");
  EXPECT_NO_THROW(ParseStartOptions(ManyAttackers(tarvela::MaxFighters)));
}

TEST(WindowStartOptions, ThoseThatAreRefusedAreNamed) {
  struct TCase {
    std::vector<std::string> Arguments;
    const char* Named;
  };
  const TCase cases[] = {
      {{"--odds", "5"}, "«--odds»"},               // unknown option
      {{"--seed", "abc"}, "«abc»"},                // not a number
      {{"--seed=4294967296"}, "«4294967296»"},     // out of range
      {{"--seed", "1", "--seed", "2"}, "--seed"},  // twice
      {{"--seed"}, "--seed"},                      // without a value
      {{"a.json", "b.json"}, "«b.json»"},          // two rosters
      {{"a.json", "--", "--seed"}, "«--seed»"},    // two, one after --
      {{"-a", "Альфа:магг:1"}, "«магг»"},          // a fighter the command line refuses
      {{"--defender=Бета:боец:8"}, "«8»"},
      {{"-a", "\xff:маг:1"}, "--attacker"},  // not UTF-8, as a link's %FF gives it
      {{"-d"}, "--defender"},                // without a value
      // The window takes no value joined to -a or -d, and reads an empty
      // one after '=' as the value it is.
      {{"-aАльфа:маг:1"}, "«-aАльфа:маг:1» — неизвестный параметр"},
      {{"--seed="}, "--seed: «» — не число"},
      {{"--attacker="}, "--attacker: «» — ожидается ИМЯ:КЛАСС:УРОВЕНЬ"},
      {ManyAttackers(201), "201"},  // one more than a side holds
  };
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Named);
    try {
      ParseStartOptions(each.Arguments);
      ADD_FAILURE() << "accepted";
    } catch (const tarvela::TInputError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(each.Named), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// As on the command line, "--" ends the options: a file named like an
// option comes after it.
TEST(WindowStartOptions, ADoubleDashEndsTheOptions) {
  const TStartOptions options = ParseStartOptions({"--seed", "7", "--", "-состав.json"});
  EXPECT_TRUE(options.Seed.has_value());
  EXPECT_EQ(options.RosterFile.value_or(""), "-состав.json");
  EXPECT_FALSE(ParseStartOptions({"--"}).RosterFile.has_value());
}

#ifndef _WIN32
// A pipe, a device or a socket given as the roster is refused at once by
// what it is, whether opened from the menu or named when the program
// starts (after "--" too): opening a pipe would wait for a writer, with no
// window shown.
TEST_F(WindowMenuTest, OddFilesAreRefusedAtOnce) {
  struct TCase {
    const char* Kind;  // "fifo", "socket" or a device's path
    const char* Said;
  };
  const TCase cases[] = {
      {"fifo", "это канал (FIFO), а не файл"},
      {"socket", "это сокет, а не файл"},
      {"/dev/zero", "это устройство, а не файл"},
  };
  THands& hands = Hands();
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Kind);
    const std::string kind = each.Kind;
    std::string path = kind;
    int socket = -1;
    if (kind == "fifo") {
      path = File("канал.json");
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "socket") {
      path = File("сокет.json");
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path);
      std::copy(path.begin(), path.end(), address.sun_path);
      socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    hands.Reset();
    AddAttacker("Альфа", "маг", "ВК");
    for (const bool fromMenu : {true, false}) {
      if (fromMenu) {
        hands.AnswerFileDialogs(path);
        hands.Choose("OpenRosterItem");
      } else {
        hands.StartWith({"--", path});
      }
      const std::vector<TMessageBox> boxes = hands.TakeBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].Text,
                "Файл «" + path + "»: " + each.Said + "; ожидается файл JSON с командами");
      EXPECT_EQ(Lines("Memo1"), TLines{"Альфа - маг вне категорий"});
    }
    if (socket >= 0) ::close(socket);
    if (path != kind) std::filesystem::remove(path);
  }
}
#endif

TEST_F(WindowMenuTest, AReplayedKeyPlaysAsTheCommandLineAndLeavesTheRunAlone) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "1");
  AddAttacker("-Бета", "вампир", "4");
  AddDefender("Гамма", "боец", "2");
  AddDefender("Дельта Эпсилон", "маг", "5");
  hands.SeekRun({1234, 0});
  Press("F5");
  const TLines first = Lines("Memo3");
  const tarvela::TBattleKey second = hands.RunKey();
  EXPECT_GT(second.Draws, 0u);
  Press("F5");
  const TLines secondLog = Lines("Memo3");
  const TLines secondResults = Lines("Memo4");
  const tarvela::TBattleKey third = hands.RunKey();

  // Back to the start of the run, and one battle on.
  hands.SeekRun({1234, 0});
  Press("F5");
  EXPECT_EQ(Lines("Memo3"), first);
  hands.Choose("ReplayItem");
  ASSERT_TRUE(hands.Visible("ReplayForm"));
  EXPECT_EQ(hands.Text("LastKeyEdit"), "1234+0");
  const std::string command = hands.Text("CommandEdit");
  // A name that begins with '-' goes as --attacker=, never as an option.
  EXPECT_NE(command.find(" --attacker=-Бета:вампир:4 "), std::string::npos) << command;

  // The command shown plays the battle shown, byte for byte.
  const TRun shown = RunShell(command);
  EXPECT_EQ(shown.Status, 0) << shown.Err;
  hands.SetClipboard("");
  Press("Ctrl+Shift+C");
  EXPECT_EQ(hands.Clipboard(), shown.Out);

  // The second battle, by its key typed in and Enter.
  hands.Erase("KeyEdit");
  hands.Type("KeyEdit", second.Text());
  hands.Press("Enter");
  EXPECT_EQ(Lines("Memo3"), secondLog);
  EXPECT_EQ(Lines("Memo4"), secondResults);
  EXPECT_EQ(hands.Text("LastKeyEdit"), second.Text());
  const TRun cli = RunShell(hands.Text("CommandEdit"));
  hands.SetClipboard("");
  Press("Ctrl+Shift+C");
  EXPECT_EQ(hands.Clipboard(), cli.Out);

  // The run goes on where it was: its next battle is its second.
  EXPECT_EQ(hands.RunKey(), second);
  Press("F5");
  EXPECT_EQ(Lines("Memo3"), secondLog);
  EXPECT_EQ(hands.RunKey(), third);

  // A key that is none is refused, and nothing is played.
  hands.Erase("KeyEdit");
  hands.Type("KeyEdit", "12+x");
  hands.Click("PlayButton");
  const std::vector<TMessageBox> boxes = hands.TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(StartsWith(boxes[0].Text, "«12+x» — не ключ битвы")) << boxes[0].Text;
  EXPECT_EQ(Lines("Memo3"), secondLog);

  EXPECT_TRUE(hands.Picture("ReplayForm", "window-ReplayForm.png"));
  // Esc closes the window.
  hands.Type("KeyEdit", "");  // the focus in a field
  hands.Press("Escape");
  EXPECT_FALSE(hands.Visible("ReplayForm"));
}

// Every copy is the whole text, however long: 200 fighters a side, each
// named with 199 letters, make commands far past the 32,767 characters a
// line field keeps unless told otherwise. A command the platform's shell
// would not take whole is still copied whole, and the window says so.
TEST_F(WindowMenuTest, CopiedCommandsAreWholeHoweverLong) {
  THands& hands = Hands();
  std::vector<std::string> arguments;
  for (int i = 0; i < 200; ++i) {
    // Letters of four bytes and two UTF-16 units: the longest a name gets.
    arguments.insert(arguments.end(), {"-a", Repeated("𝔄", 199) + ":вампир:ВК", "-d",
                                       Repeated("Я", 198) + std::to_string(i % 10) + ":маг:7"});
  }
  arguments.insert(arguments.end(), {"--seed", "5"});
  hands.StartWith(arguments);
  hands.SetClipboard("");
  Press("Ctrl+Shift+C");
  const std::string battle = hands.Clipboard();
  ASSERT_FALSE(battle.empty());

  const auto expectWhole = [&](const std::string& shown, const std::string& tail) {
    const std::string command = hands.Clipboard();
    EXPECT_EQ(command, shown);
    EXPECT_GT(Units(command).size(), 32767u);
    EXPECT_TRUE(EndsWith(command, tail)) << command.substr(command.size() - 60);
    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    if (tarvela::MeasureForShell(command).Fits()) {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
      return std::optional<std::string>(command);
    }
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
      EXPECT_TRUE(StartsWith(boxes[0].Text,
                             "Команда скопирована целиком, но командная строка не примет её"))
          << boxes[0].Text;
    }
    return std::optional<std::string>();
  };

  hands.Choose("ReplayItem");
  ASSERT_TRUE(hands.Visible("ReplayForm"));
  hands.Click("CopyCommandButton");
  if (const auto command = expectWhole(hands.Text("ReplayForm.CommandEdit"), " --seed 5+0")) {
    const TRun replay = RunShell(*command);
    EXPECT_EQ(replay.Status, 0) << replay.Err;
    EXPECT_EQ(replay.Out, battle);
  }
  hands.Close("ReplayForm");

  // «Те же цифры» in the odds window; a side five times weaker loses at
  // once, so its 10 000 battles are quick.
  Press("F6");
  ASSERT_TRUE(hands.Visible("OddsForm"));
  hands.Fill("BattlesEdit", "10000");
  hands.Fill("SeedEdit", "5");
  hands.Click("StartButton");
  ASSERT_TRUE(hands.Wait([&] { return !hands.Odds().Running; }, std::chrono::seconds(60)));
  hands.SetClipboard("");
  hands.Click("OddsForm.CopyCommandButton");
  if (const auto command =
          expectWhole(hands.Text("OddsForm.CommandEdit"), " --odds 10000 --seed 5")) {
    const TRun odds = RunShell(*command + " --json");
    EXPECT_EQ(odds.Status, 0) << odds.Err;
    EXPECT_NE(odds.Out.find("\"seed\": 5"), std::string::npos) << odds.Out.substr(0, 200);
  }
  hands.Close("OddsForm");
}

TEST_F(WindowMenuTest, ASavedBattleIsItsKeyLineThenTheCommandLinesText) {
  THands& hands = Hands();
  AddAttacker("Альфа", "маг", "ВК");
  AddDefender("Бета", "вампир", "2");
  AddDefender("Гамма", "боец", "6");
  hands.SeekRun({99, 7});
  hands.Click("Button6");

  const std::string file = File("битва.txt");
  hands.AnswerFileDialogs(file);
  hands.Choose("SaveBattleItem");
  const std::string saved = ReadAll(file);
  const std::size_t end = saved.find('\n');
  ASSERT_NE(end, std::string::npos) << saved;
  const std::string first = saved.substr(0, end);
  const std::string lead = "Битва 99+7; сыграть её снова: ";
  ASSERT_TRUE(StartsWith(first, lead)) << first;
  EXPECT_TRUE(EndsWith(first, " --seed 99+7")) << first;
  const TRun replay = RunShell(first.substr(lead.size()));
  EXPECT_EQ(replay.Status, 0) << replay.Err;
  EXPECT_EQ(saved.substr(end + 1), replay.Out);
}

}  // namespace
