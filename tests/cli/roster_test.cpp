// Roster files read and written, and the building of both teams from a file
// and the flags.

#include "rosterfile/roster.h"
#include "teams.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/battle_record.h"
#include "engine/text.h"
#include "input/input_error.h"
#include "messages.h"
#include "play.h"
#include "shared/helpers.h"
#include "temp_folder.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::Entry;
using testing::IsRussianLine;

std::string ManyEntries(int count) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += (i ? ", " : "") + Entry("Б" + std::to_string(i), "боец", "7");
  return list;
}

std::string RosterRefusal(const std::string& text) {
  try {
    ParseRosterJson(text);
  } catch (const TInputError& error) {
    return error.what();
  }
  ADD_FAILURE() << "accepted: " << text;
  return {};
}

TEST(RosterJson, ReadsBothListsInOrderWithLevelsAsTextOrNumber) {
  const TRosters rosters = ParseRosterJson(R"({
    "defenders": [{"name": "Бета", "class": "fighter", "level": 3},
                  {"level": "vk", "class": "вампир", "name": "Гамма:Вторая"}],
    "attackers": [{"name": "Альфа", "class": "маг", "level": "ВК"},
                  {"name": "", "class": "mage", "level": 7},
                  {"name": "Дельта", "class": "боец", "level": "5"}]
  })");
  ASSERT_EQ(rosters.Attackers.size(), 3u);
  ASSERT_EQ(rosters.Defenders.size(), 2u);
  EXPECT_EQ(rosters.Attackers[0], TFighter("Альфа", 0, 0));
  EXPECT_EQ(rosters.Attackers[1], TFighter("", 0, 7));
  EXPECT_EQ(rosters.Attackers[2], TFighter("Дельта", 1, 5));
  EXPECT_EQ(rosters.Defenders[0], TFighter("Бета", 1, 3));
  EXPECT_EQ(rosters.Defenders[1], TFighter("Гамма:Вторая", 2, 0));
}

TEST(RosterJson, EitherListMayBeMissingOrEmpty) {
  for (const std::string text :
       {"{}", R"({"attackers": []})", R"({"defenders": [], "attackers": []})", "\xEF\xBB\xBF{}"}) {
    SCOPED_TRACE(text);
    const TRosters rosters = ParseRosterJson(text);
    EXPECT_TRUE(rosters.Attackers.empty());
    EXPECT_TRUE(rosters.Defenders.empty());
  }
  const TRosters full = ParseRosterJson(R"({"defenders": [)" + ManyEntries(200) + "]}");
  EXPECT_EQ(full.Defenders.size(), 200u);
}

TEST(RosterJson, RefusesEveryWrongShapeNamingWhere) {
  const std::string good = Entry("Альфа", "маг", "1");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {"файл пуст"}},
      {"  \n ", {"файл пуст"}},
      {"[]", {"ожидается объект", "массив"}},
      {"null", {"ожидается объект", "null"}},
      {R"({"atackers": []})", {"неизвестный ключ «atackers»", "attackers и defenders"}},
      {R"({"attackers": {}})", {"attackers: ожидается массив", "объект"}},
      {R"({"defenders": "Бета"})", {"defenders: ожидается массив", "строка «Бета»"}},
      {R"({"attackers": [1]})", {"attackers[0]: ожидается объект", "число 1"}},
      {R"({"attackers": [)" + good + R"(, {"name": "Б", "class": "маг", "levl": 1}]})",
       {"attackers[1]: неизвестный ключ «levl»", "name, class, level"}},
      {R"({"attackers": [{"name": "Б", "class": "маг"}]})", {"attackers[0]: нет ключа «level»"}},
      {R"({"attackers": [{"class": "маг", "level": 1}]})", {"attackers[0]: нет ключа «name»"}},
      {R"({"attackers": [{"name": 5, "class": "маг", "level": 1}]})",
       {"attackers[0].name: ожидается строка"}},
      {R"({"attackers": [{"name": null, "class": "маг", "level": 1}]})",
       {"attackers[0].name:", "null"}},
      {R"({"defenders": [)" + good + ", " + Entry("Б", "воин", "1") + "]}",
       {"defenders[1].class: неизвестный класс «воин»", "маг, боец или вампир"}},
      {R"({"defenders": [{"name": "Б", "class": 0, "level": 1}]})",
       {"defenders[0].class: ожидается строка"}},
      {R"({"attackers": [)" + good + ", " + good + ", " + Entry("Г", "маг", "9") + "]}",
       {"attackers[2].level: неизвестный уровень", "число 9", "от 1 до 7"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "0") + "]}", {"attackers[0].level:", "число 0"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "-1") + "]}", {"attackers[0].level:", "число -1"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "-0") + "]}", {"attackers[0].level:", "число -0"}},
      // An invisible character is shown by its code, not quoted unseen.
      {"{\"\xEF\xBB\xBF"
       R"(attackers": []})",
       {R"(неизвестный ключ «\uFEFFattackers»)"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "3.0") + "]}",
       {"attackers[0].level:", "число 3.0"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "true") + "]}",
       {"attackers[0].level:", "логическое"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "\"0\"") + "]}",
       {"attackers[0].level:", "уровень «0»"}},
      {R"({"attackers": [)" + Entry("Аль\\u0001фа", "маг", "1") + "]}",
       {"attackers[0].name:", "U+0001", "«Аль\\x01фа»"}},
      {R"({"attackers": [)" + Entry(std::string(200, 'z'), "маг", "1") + "]}",
       {"attackers[0].name:", "длиннее 199 символов"}},
      {R"({"attackers": [], "attackers": [)" + good + "]}", {"attackers: ключ повторяется"}},
      {R"({"defenders": [)" + good +
           R"(, {"name": "Б", "name": "В", "class": "маг", "level": 1}]})",
       {"defenders[1].name: ключ повторяется"}},
      {R"({"defenders": [)" + ManyEntries(201) + "]}",
       {"defenders: слишком много бойцов: 201", "200"}},
      {R"({"attackers": [})", {"не JSON", "строка 1, столбец 16"}},
      {"{\n  \"attackers\": [\n    {\"name\": tru}\n  ]\n}", {"не JSON", "строка 3, столбец"}},
      {"{} x", {"не JSON", "строка 1"}},
      // Not UTF-8: the first such byte by its offset, its place in
      // characters, and how to save the file again.
      {"{\"attackers\": [{\"name\": \"\xFF\"}]}",
       {"не в кодировке UTF-8: байт 0xFF на смещении 25 (строка 1, столбец 26; в Windows-1251 "
        "это «я»); сохраните файл в кодировке UTF-8"}},
      // Windows-1251, as an older editor on a Russian Windows saves it.
      {"{\"attackers\": [{\"name\": \"\xC0\xEB\xFC\xF4\xE0\", \"class\": \"\xEC\xE0\xE3\", "
       "\"level\": \"\xC2\xCA\"}]}",
       {"байт 0xC0 на смещении 25 (строка 1, столбец 26; в Windows-1251 это «А»)"}},
      {"{\"defenders\": [{\"name\": \"\xA8\xEB\xEA\xE0\"}]}", {"байт 0xA8", "это «Ё»"}},
      // Notepad's "Unicode".
      {std::string("\xFF\xFE{\0}\0", 6),
       {"байт 0xFF на смещении 0 (строка 1, столбец 1; файл начинается меткой UTF-16)"}},
      // Offsets count bytes, columns characters; a byte that is no letter
      // in Windows-1251 is not named as one.
      {"{\n  \"attackers\": [{\"name\": \"Аль\x80фа\"}]\n}",
       {"байт 0x80 на смещении 34 (строка 2, столбец 30); сохраните"}},
      {"{\"attackers\": [{\"name\": \"Аль\xD0\"}]}", {"байт 0xD0 на смещении 31 (строка 1"}},
      {"{\"attackers\": [", {"не JSON"}},
      {R"({"attackers": [)" + Entry("Б", "маг", "1e999") + "]}", {"не JSON", "«1e999»"}},
      // The parser would end the text at a NUL; the file is refused whole.
      {std::string("{}\0 x", 5), {"не JSON: нулевой байт, строка 1, столбец 3"}},
      {std::string("{\"attackers\": [\"\0\"]}", 20), {"нулевой байт, строка 1, столбец 17"}},
      // Deeper than the format's three levels: refused at the first step
      // too deep, naming where, however deep it would have gone.
      {std::string(1000, '['), {"ожидается объект JSON", "а дано массив"}},
      {R"({"attackers": [[[[]]]]})", {"attackers[0]: ожидается объект", "а дано массив"}},
      {R"({"attackers": [{"name": [[[]]], "class": "маг", "level": 1}]})",
       {"attackers[0].name: ожидается строка, а дано массив"}},
      {R"({"defenders": [)" + good + R"(, {"class": {"a": {}}, "name": "Б", "level": 1}]})",
       {"defenders[1].class: ожидается строка, а дано объект"}},
      {R"({"attackers": {"name": {}}})", {"attackers: ожидается массив", "объект"}},
      // A fault is refused where it is read, before the rest of the file.
      {R"({"a": {}, )" + std::string(1000, '{'), {"неизвестный ключ «a»"}},
      {R"({"defenders": [)" + ManyEntries(201) + ", {}, [], x",
       {"слишком много бойцов: 201 и более"}},
  };
  for (const auto& [text, fragments] : cases) {
    SCOPED_TRACE(text.substr(0, 200));
    const std::string message = RosterRefusal(text);
    EXPECT_TRUE(IsRussianLine(message));
    for (const auto& fragment : fragments)
      EXPECT_NE(message.find(fragment), std::string::npos) << message;
  }
}

class RosterFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    return folder_.Write(name, text);
  }

  std::string Refusal(const TOptions& options) {
    try {
      BuildRosters(options);
    } catch (const TInputError& error) {
      EXPECT_TRUE(IsRussianLine(error.what()));
      return error.what();
    }
    ADD_FAILURE() << "accepted";
    return {};
  }

  testing::TTempFolder folder_{"roster"};
};

TEST_F(RosterFile, FileFightersComeBeforeTheFlags) {
  TOptions options;
  options.RosterFile =
      Write("team.json", R"({"attackers": [)" + Entry("Файловый", "маг", "2") +
                             R"(], "defenders": [)" + Entry("Защитник", "боец", "3") + "]}");
  options.Attackers = {"Первый:боец:1", "Второй:вампир:ВК"};
  options.Defenders = {"Третий:маг:4"};
  const TRosters rosters = BuildRosters(options);
  EXPECT_EQ(rosters.Attackers,
            (std::vector<TFighter>{{"Файловый", 0, 2}, {"Первый", 1, 1}, {"Второй", 2, 0}}));
  EXPECT_EQ(rosters.Defenders, (std::vector<TFighter>{{"Защитник", 1, 3}, {"Третий", 0, 4}}));
}

TEST_F(RosterFile, ASideCountsTheFileAndTheFlagsTogether) {
  TOptions options;
  options.RosterFile = Write("team.json", R"({"defenders": [)" + ManyEntries(150) + "]}");
  options.Defenders.assign(50, "Ещё:маг:7");
  EXPECT_EQ(BuildRosters(options).Defenders.size(), 200u);

  options.Defenders.push_back("Лишний:маг:7");
  const std::string message = Refusal(options);
  EXPECT_NE(message.find("слишком много защищающихся: 201 (из файла 150, из -d 51)"),
            std::string::npos)
      << message;

  TOptions flagsOnly;
  flagsOnly.Attackers.assign(201, "А:маг:7");
  EXPECT_NE(Refusal(flagsOnly).find("слишком много атакующих: 201"), std::string::npos);
}

TEST_F(RosterFile, RefusesMissingUnreadableAndOversizedFilesByName) {
  TOptions options;
  options.RosterFile = (folder_.Path() / "absent.json").string();
  std::string message = Refusal(options);
  EXPECT_NE(message.find("файл «" + *options.RosterFile + "»: не найден"), std::string::npos)
      << message;

  options.RosterFile = folder_.Path().string();
  EXPECT_NE(Refusal(options).find("это папка"), std::string::npos);

  // Exactly at the limit is still read; one byte more is refused.
  const std::string atLimit = "{}" + std::string(MaxRosterFileBytes - 2, ' ');
  options.RosterFile = Write("limit.json", atLimit);
  EXPECT_TRUE(BuildRosters(options).Attackers.empty());
  options.RosterFile = Write("large.json", atLimit + " ");
  message = Refusal(options);
  EXPECT_NE(message.find("large.json»: больше 4 МиБ"), std::string::npos) << message;

  options.RosterFile = Write("bad.json", R"({"attackers": [)" + Entry("Б", "маг", "9") + "]}");
  message = Refusal(options);
  EXPECT_NE(message.find("bad.json»: attackers[0].level:"), std::string::npos) << message;
}

#ifndef _WIN32
// The command line reads a named pipe to its end, as `-r <(…)` gives one.
// The window refuses one by what it is, with a writer waiting or none:
// were it opened to wait for a writer, this would never return.
TEST_F(RosterFile, APipeIsReadByTheCommandLineAndRefusedByTheWindowAtOnce) {
  const std::string fifo = folder_.Text() + "/канал.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = R"({"attackers": [)" + Entry("Из канала", "маг", "2") + "]}";
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  const TRosters rosters = ReadRosterFile(fifo);
  writer.join();
  EXPECT_EQ(rosters.Attackers, (std::vector<TFighter>{{"Из канала", 0, 2}}));

  const std::string refused =
      "файл «" + fifo + "»: это канал (FIFO), а не файл; ожидается файл JSON с командами";
  try {
    ReadRosterFile(fifo, EFileKinds::RegularOnly);
    ADD_FAILURE() << "a pipe with no writer read";
  } catch (const TInputError& error) {
    EXPECT_EQ(error.what(), refused);
  }
  // A writer holding the pipe open with nothing written: a read would wait
  // for ever.
  const int waiting = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(waiting, 0);
  try {
    ReadRosterFile(fifo, EFileKinds::RegularOnly);
    ADD_FAILURE() << "a pipe with a writer read";
  } catch (const TInputError& error) {
    EXPECT_EQ(error.what(), refused);
  }
  ::close(waiting);
}
#endif

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every class at every level, names at the length limit, names that JSON
// must escape, and an empty side.
TRosters EveryKindOfFighter() {
  TRosters rosters;
  std::string longName;
  for (int i = 0; i < MaxNameLength; ++i) longName += i % 2 ? "ж" : "z";
  for (std::int32_t cls = 0; cls < ClassCount; ++cls) {
    for (std::int32_t level = 0; level < LevelCount; ++level)
      rosters.Attackers.emplace_back("Боец " + std::to_string(cls * 10 + level), cls, level);
  }
  rosters.Attackers.emplace_back(longName, 2, 7);
  rosters.Attackers.emplace_back("", 0, 0);
  rosters.Attackers.emplace_back(R"(Кавычка " и \ слэш: {[)", 1, 3);
  rosters.Attackers.emplace_back("Ёж 🦔", 2, 1);
  return rosters;
}

// Paths are UTF-8 on every platform, whatever the system's code page.
TEST_F(RosterFile, ReadsAndSavesFilesUnderCyrillicNames) {
  TOptions options;
  options.RosterFile = Write("Отряды/Север «Ёлка».json",
                             R"({"attackers": [)" + Entry("Файловый", "маг", "2") + "]}");
  EXPECT_EQ(BuildRosters(options).Attackers.at(0).Name, "Файловый");

  const std::string saved = folder_.Text() + "/Отряды/Юг.json";
  WriteRosterFile(saved, EveryKindOfFighter());
  EXPECT_EQ(ReadRosterFile(saved), EveryKindOfFighter());
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / u8"Отряды" / u8"Юг.json"));

  options.RosterFile = folder_.Text() + "/Отряды/Запад.json";
  const std::string message = Refusal(options);
  EXPECT_NE(message.find("файл «" + *options.RosterFile + "»: не найден"), std::string::npos)
      << message;
}

TEST(RosterWriter, WhatIsWrittenReadsBackToTheSameTeams) {
  TRosters rosters = EveryKindOfFighter();
  EXPECT_EQ(ParseRosterJson(FormatRosterJson(rosters)), rosters);
  std::swap(rosters.Attackers, rosters.Defenders);
  EXPECT_EQ(ParseRosterJson(FormatRosterJson(rosters)), rosters);
  EXPECT_EQ(ParseRosterJson(FormatRosterJson({})), TRosters{});

  // Names are written as entered, in UTF-8, not as \u escapes.
  const std::string text = FormatRosterJson(EveryKindOfFighter());
  EXPECT_TRUE(Utf8Length(text).has_value());
  EXPECT_NE(text.find("\"name\": \"Ёж 🦔\""), std::string::npos) << text;
}

TEST(RosterWriter, WritesTheSampleRosterByteForByte) {
  const std::string path = TARVELA_EXAMPLES_DIR "/roster.json";
  EXPECT_EQ(FormatRosterJson(ReadRosterFile(path)), ReadBytes(path));
}

class RosterSave : public ::testing::Test {
 protected:
  // The names of the files in the folder, so a test can see that no
  // temporary file is left behind.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::string SaveRefusal(const std::string& path) {
    try {
      WriteRosterFile(path, EveryKindOfFighter());
    } catch (const TSaveError& error) {
      EXPECT_TRUE(IsRussianLine(error.what()));
      EXPECT_NE(std::string(error.what()).find("файл «" + path + "» не сохранён: "),
                std::string::npos)
          << error.what();
      return error.what();
    }
    ADD_FAILURE() << "saved: " << path;
    return {};
  }

  testing::TTempFolder folder_{"save"};
};

TEST_F(RosterSave, ReplacesTheFileWholeAndLeavesNothingElse) {
  const std::string path = folder_.Write("team.json", "old contents, longer than nothing");
  WriteRosterFile(path, EveryKindOfFighter());
  EXPECT_EQ(ReadRosterFile(path), EveryKindOfFighter());
  WriteRosterFile(path, {});
  EXPECT_EQ(ReadBytes(path), FormatRosterJson({}));
  EXPECT_EQ(Files(), std::set<std::string>{"team.json"});
}

// Each refusal names its cause in words, says that the old text is kept
// only when there was a file, and leaves the folder as it was.
TEST_F(RosterSave, AFailedSaveSaysWhyInWordsAndChangesNothing) {
  const std::string file = folder_.Write("file.json", "kept");
  const auto folder = folder_.Path() / "team.json";
  std::filesystem::create_directory(folder);
  const std::string inside = folder_.Write("team.json/keep.txt", "kept");
  const std::string base = folder_.Text() + "/";
  struct TCase {
    std::string Path;
    const char* Why;
    bool HadFile;
  };
  std::vector<TCase> cases = {
      {base + "absent/team.json", "нет такой папки", false},
      {base + "team.json", "это папка, а не файл", false},
      {base + "team.json/", "это папка, а не файл", false},
      {base + "absent/", "в пути нет имени файла", false},
      {base + "file.json/team.json", "часть пути — не папка, а файл", false},
      {base + std::string(256, 'n'), "слишком длинное имя", false},
  };
#ifndef _WIN32
  // A pipe or a device in the file's place is left to be what it is.
  const auto fifo = folder_.Path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo.string(), "это не обычный файл", false});
  // A chain of links that never ends in a file.
  std::filesystem::create_symlink("loop-b", folder_.Path() / "loop-a");
  std::filesystem::create_symlink("loop-a", folder_.Path() / "loop-b");
  cases.push_back({base + "loop-a", "символические ссылки на пути образуют цикл", true});
  if (::geteuid() != 0) {
    // A folder the user may not write to; root may write anywhere.
    const std::string locked = folder_.Write("locked/team.json", "kept");
    std::filesystem::permissions(folder_.Path() / "locked", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
    cases.push_back({locked, "нет прав на запись", true});
  }
#else
  const std::string readOnly = folder_.Write("read-only.json", "kept");
  ASSERT_TRUE(
      ::SetFileAttributesW(std::filesystem::path(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  cases.push_back({readOnly, "файл только для чтения", true});
#endif
  const std::set<std::string> before = Files();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::string message = SaveRefusal(c.Path);
    EXPECT_NE(message.find(std::string("не сохранён: ") + c.Why), std::string::npos) << message;
    EXPECT_EQ(message.find("прежнее содержимое файла не изменено") != std::string::npos, c.HadFile)
        << message;
    EXPECT_EQ(message.find("код"), std::string::npos) << message;
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(ReadBytes(file), "kept");
  EXPECT_EQ(ReadBytes(inside), "kept");
#ifdef _WIN32
  ::SetFileAttributesW(std::filesystem::path(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder_.Path() / "locked", std::filesystem::perms::owner_all);
  }
#endif
}

// What a save replaces keeps what it was: a link stays a link and the file
// it names gets the text, a private file stays private, a name as long as
// the system allows can be saved, and no new file is left beside any of
// them.
TEST_F(RosterSave, KeepsWhatItReplaces) {
  // The longest name a folder takes: 255 bytes on Linux, 255 UTF-16 units on Windows.
  const std::string longest = std::string(250, 'x') + ".json";
  EXPECT_EQ(ReadBytes(folder_.Write(longest, "old")), "old");
  const std::string longPath = folder_.Text() + "/" + longest;
  WriteRosterFile(longPath, EveryKindOfFighter());
  EXPECT_EQ(ReadRosterFile(longPath), EveryKindOfFighter());
#ifndef _WIN32
  namespace fs = std::filesystem;
  struct TLinkCase {
    const char* Name;
    std::string Link;    // what the link holds
    std::string Target;  // the file the save must write
  };
  folder_.Write("elsewhere/real.json", "old");
  const TLinkCase links[] = {
      {"relative", "elsewhere/real.json", "elsewhere/real.json"},
      {"absolute", folder_.Text() + "/elsewhere/real.json", "elsewhere/real.json"},
      {"dangling", "elsewhere/new.json", "elsewhere/new.json"},
      {"through a link to a link", "link-relative", "elsewhere/real.json"},
  };
  for (const TLinkCase& c : links) {
    SCOPED_TRACE(c.Name);
    const fs::path link = folder_.Path() / ("link-" + std::string(c.Name).substr(0, 8));
    fs::create_symlink(c.Link, link);
    WriteRosterFile(link.string(), {});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.Link);
    EXPECT_EQ(ReadBytes((folder_.Path() / c.Target).string()), FormatRosterJson({}));
    WriteRosterFile(link.string(), EveryKindOfFighter());
  }
  std::set<std::string> elsewhere;
  for (const auto& entry : fs::directory_iterator(folder_.Path() / "elsewhere"))
    elsewhere.insert(entry.path().filename().string());
  EXPECT_EQ(elsewhere, (std::set<std::string>{"new.json", "real.json"}));

  // Permissions, and owner and group where the user may give them (root
  // may give any).
  struct TModeCase {
    fs::perms Mode;
    bool OtherOwner;
  };
  const TModeCase modes[] = {
      {fs::perms::owner_read | fs::perms::owner_write, false},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, false},
      {fs::perms::all, false},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, true},
  };
  const std::string kept = folder_.Write("kept.json", "old");
  for (const TModeCase& c : modes) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    if (c.OtherOwner && ::geteuid() != 0) continue;
    fs::permissions(kept, c.Mode);
    if (c.OtherOwner) {
      ASSERT_EQ(::chown(kept.c_str(), 4321, 8765), 0);
    }
    struct stat old {};
    ASSERT_EQ(::stat(kept.c_str(), &old), 0);
    WriteRosterFile(kept, EveryKindOfFighter());
    struct stat now {};
    ASSERT_EQ(::stat(kept.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino) << "written in place, not replaced";
    EXPECT_EQ(now.st_mode, old.st_mode);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
  }
#else
  // Windows keeps the old file's attributes and security through its own
  // replace.
  const std::string hidden = folder_.Write("hidden.json", "old");
  const std::wstring wide =
      std::filesystem::path(std::u8string(hidden.begin(), hidden.end())).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteRosterFile(hidden, EveryKindOfFighter());
  EXPECT_EQ(ReadRosterFile(hidden), EveryKindOfFighter());
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#endif
  for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

#ifndef _WIN32
// Under a file-size limit (ulimit -f) a save that would pass it is refused
// as any other, and the program lives on: the old file is whole and the
// new one gone.
TEST_F(RosterSave, AFileSizeLimitIsARefusalNotAKill) {
  const std::string path = folder_.Write("team.json", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit = {512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteRosterFile(path, EveryKindOfFighter());
    } catch (const TSaveError& error) {
      const std::string message = error.what();
      ::_exit(message.find("не сохранён: файл больше предела размера файлов") !=
                          std::string::npos &&
                      message.find("прежнее содержимое файла не изменено") != std::string::npos
                  ? 0
                  : 3);
    }
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: another message, 4: saved";
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Files(), std::set<std::string>{"team.json"});
}
#endif

// The sample is meant to show a real contest: every class and several
// levels on each side, and either side winning a fair share of battles.
// The seeds are fixed, so the count is exact and cannot flake.
TEST(SampleRoster, HoldsEveryClassAndSeveralLevelsAndEitherSideCanWin) {
  const TRosters rosters = ReadRosterFile(TARVELA_EXAMPLES_DIR "/roster.json");
  for (const auto* side : {&rosters.Attackers, &rosters.Defenders}) {
    std::set<std::int32_t> classes;
    std::set<std::int32_t> levels;
    for (const TFighter& fighter : *side) {
      classes.insert(fighter.ClassIndex);
      levels.insert(fighter.Level);
    }
    EXPECT_EQ(classes.size(), 3u);
    EXPECT_GE(levels.size(), 3u);
  }
  int defenderWins = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed)
    defenderWins += RecordBattle(rosters, {seed, 0}).DefendersWon;
  EXPECT_GE(defenderWins, 50);
  EXPECT_LE(defenderWins, 150);
}

}  // namespace
}  // namespace tarvela::cli
