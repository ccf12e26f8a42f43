// Runs of the real program: its stdout, stderr and exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/battle_key.h"
#include "process.h"
#include "rosterfile/roster.h"
#include "shared/helpers.h"
#include "temp_folder.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::With;
using testing::RunProgram;
using testing::Spawn;
using testing::TRun;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

const std::vector<std::string> SmallBattle = {"-a", "Альфа:маг:1", "-a", "Гамма:вампир:5",
                                              "-d", "Бета:боец:2", "-d", "Дельта:маг:4"};

// Seed 42 gives the raw draws 804318771, 1710563033, 2041643438, 393923207,
// 1571945013, 1674373667, 1285609310, 1281725962, ... The attackers open:
// 804318771 % 2 = 1 picks Гамма; her attack level is 5 + 1710563033 % 3 = 7
// (capped), 2041643438 % 2 = 0 makes it a spell, 393923207 % 2 = 1 a
// paralysing one, 1 + 1571945013 % 5 = 4 targets are wanted, so both
// defenders are taken, Дельта (1674373667 % 2 = 1) before Бета, and
// 1281725962 % 3 = 1 makes it medium. The rest of the battle is pinned as
// this version plays it: a seed must replay the same battle in every
// version.
const std::string SmallBattleSeed42 =
    "Гамма (вампир 5 уровня) кастует среднее парализующее заклинание 7 уровня \n"
    "Дельта (маг 4 уровня) - защитился\n"
    "Бета (боец 2 уровня) - защитился\n"
    "Бета (боец 2 уровня) атакует сильным ударом 4 уровня \n"
    "Гамма (вампир 5 уровня) -  повреждения: 8 - без сознания\n"
    "Альфа (маг 1 уровня) - защитился\n"
    "Альфа (маг 1 уровня) кастует слабое парализующее заклинание 1 уровня \n"
    "Бета (боец 2 уровня) -  - обездвижен\n"
    "Дельта (маг 4 уровня) - защитился\n"
    "\n"
    "Победили Атакующие \n"
    " \n"
    " \n"
    "Атакующие: \n"
    "Альфа (маг 1 уровня ): 18/18\n"
    "Гамма (вампир 5 уровня ): 2/10 - без сознания\n"
    "Защищающиеся: \n"
    "Бета (боец 2 уровня ): 16/16 - обездвижен\n"
    "Дельта (маг 4 уровня ): 12/12\n";

TEST(Program, ASeedPlaysTheSameBattleInTextAndJson) {
  const TRun text = RunProgram(With(SmallBattle, {"--seed", "42"}));
  EXPECT_EQ(text.Status, 0);
  EXPECT_EQ(text.Err, "");
  EXPECT_EQ(text.Out, SmallBattleSeed42);

  const TRun json = RunProgram(With(SmallBattle, {"--json", "-s", "42"}));
  EXPECT_EQ(json.Status, 0);
  EXPECT_EQ(json.Err, "");
  const auto object = nlohmann::json::parse(json.Out);
  EXPECT_EQ(object.at("seed"), 42);
  EXPECT_EQ(object.at("winner"), "attackers");
  EXPECT_EQ(object.at("turns"), 3);
  // The text is the log, one empty line and the results, line for line.
  std::vector<std::string> joined = object.at("log").get<std::vector<std::string>>();
  joined.push_back("");
  for (const auto& line : object.at("results")) joined.push_back(line.get<std::string>());
  EXPECT_EQ(joined, Lines(text.Out));
}

TEST(Program, WithoutASeedTellsTheSeedOnStderrAndItReplaysTheBattle) {
  const std::vector<std::string> roster = {"-r", TARVELA_EXAMPLES_DIR "/roster.json"};
  const TRun first = RunProgram(roster);
  EXPECT_EQ(first.Status, 0);
  std::smatch match;
  ASSERT_TRUE(
      std::regex_match(first.Err, match,
                       std::regex("tarvela-battles-cli: зерно ([0-9]+); повторить эту битву: "
                                  "--seed ([0-9]+)\n")))
      << first.Err;
  EXPECT_EQ(match[1], match[2]);
  EXPECT_LT(std::stoul(match[1]), 86'400'000u);  // milliseconds in a day

  const TRun replay = RunProgram(With(roster, {"--seed", match[1]}));
  EXPECT_EQ(replay.Status, 0);
  EXPECT_EQ(replay.Err, "");
  EXPECT_EQ(replay.Out, first.Out);
  // The sample's six attackers, then six defenders, follow the two spacers.
  const auto results = Lines(replay.Out.substr(replay.Out.find("\n\n") + 2));
  ASSERT_EQ(results.size(), 5u + 12u);
  EXPECT_EQ(results[3], "Атакующие: ");
  EXPECT_EQ(results[10], "Защищающиеся: ");
}

// The window plays every battle of a run on one sequence; the key of a
// later battle replays it alone, and SEED+0 is the seed itself.
TEST(Program, ABattleKeyReplaysThatBattleOfARun) {
  TRosters rosters;
  rosters.Attackers = {{"Альфа", 0, 1}, {"Гамма", 2, 5}};
  rosters.Defenders = {{"Бета", 1, 2}, {"Дельта", 0, 4}};
  TKeyedBattle run(TKeyedRandom(42));
  run.PlaceRosters(rosters);
  TLineList log;
  TLineList results;
  run.SetOutputs(&log, &results);
  run.RunBattle();
  run.RunBattle();
  const TBattleKey third = run.Source().Key();
  ASSERT_GT(third.Draws, 0u);
  run.RunBattle();
  std::string expected;
  for (const auto& line : log.Lines) expected += line + "\n";
  expected += "\n";
  for (const auto& line : results.Lines) expected += line + "\n";

  const TRun replay = RunProgram(With(SmallBattle, {"--seed", third.Text()}));
  EXPECT_EQ(replay.Status, 0);
  EXPECT_EQ(replay.Err, "");
  EXPECT_EQ(replay.Out, expected);
  const TRun json = RunProgram(With(SmallBattle, {"--json", "--seed", third.Text()}));
  EXPECT_EQ(nlohmann::json::parse(json.Out).at("key"), third.Text());

  const TRun first = RunProgram(With(SmallBattle, {"--seed", "42+0"}));
  EXPECT_EQ(first.Out, SmallBattleSeed42);
}

TEST(Program, FileFightersPlayBeforeTheFlags) {
  const TRun run = RunProgram(
      {"-r", TARVELA_EXAMPLES_DIR "/roster.json", "-d", "Последний:боец:7", "-s", "1", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto results = nlohmann::json::parse(run.Out).at("results");
  ASSERT_EQ(results.size(), 5u + 13u);
  EXPECT_EQ(results[11].get<std::string>().rfind("Светозар (маг вне категорий): ", 0), 0u)
      << results[11];
  EXPECT_EQ(results[17].get<std::string>().rfind("Последний (боец 7 уровня ): ", 0), 0u)
      << results[17];
}

TEST(Program, NoFightersStillGetsTheFullReport) {
  const TRun run = RunProgram({"-s", "0"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "\nПобедили Защищающиеся \n \n \nАтакующие: \nЗащищающиеся: \n");
}

#ifndef _WIN32
// "-r -" reads the roster from standard input, with the file's limits and
// its refusals, named as standard input.
TEST(Program, RosterFromStandardInput) {
  const std::string sample = TARVELA_EXAMPLES_DIR "/roster.json";
  const TRun fromFile = RunProgram({"-r", sample, "-s", "42"});
  ASSERT_EQ(fromFile.Status, 0) << fromFile.Err;
  testing::TSpawn how;
  how.Stdin = sample;
  const TRun fromInput = RunProgram({"-r", "-", "-s", "42"}, how);
  EXPECT_EQ(fromInput.Status, 0) << fromInput.Err;
  EXPECT_EQ(fromInput.Out, fromFile.Out);

  const testing::TTempFolder folder("stdin");
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"{\"attackers\": [", "tarvela-battles-cli: стандартный ввод: не JSON: ошибка разбора"},
      {std::string(MaxRosterFileBytes + 1, ' '),
       "tarvela-battles-cli: стандартный ввод: больше 4 МиБ"},
  };
  for (const auto& [text, start] : bad) {
    how.Stdin = folder.Write("input.json", text);
    const TRun run = RunProgram({"-r", "-"}, how);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind(start, 0), 0u) << run.Err;
  }
}
#endif

// Standard input that is no file to read, closed or opened for writing
// only (or, where the system allows one there, a folder), is named for
// what it is, where reading it would have found an empty file.
TEST(Program, StandardInputThatCannotBeReadSaysWhatItIs) {
  using EStdin = testing::TSpawn::EStdin;
  const testing::TTempFolder folder("stdin-kind");
  struct TCase {
    const char* Name;
    EStdin Kind;
    std::string Path;
    const char* What;
  };
  std::vector<TCase> cases = {
      {"closed", EStdin::Closed, "", "закрыт"},
      {"opened for writing only", EStdin::WriteOnly, folder.Write("out.txt", ""),
       "открыт только для записи"},
  };
#ifndef _WIN32
  cases.push_back({"a folder", EStdin::Read, folder.Text(), "это папка"});
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TSpawn how;
    how.StdinKind = c.Kind;
    if (!c.Path.empty()) how.Stdin = c.Path;
    const TRun run = RunProgram({"-r", "-", "-s", "1"}, how);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, std::string("tarvela-battles-cli: стандартный ввод: ") + c.What +
                           "; ожидается файл JSON с командами\n");
  }
}

// Output that cannot be written, to a full disk or to a pipe whose reader
// has gone, is one line on stderr and status 1, never a kill by SIGPIPE; an
// odds run into such a pipe stops at once, on Windows too, and says that
// its figures are lost.
TEST(Program, OutputThatCannotBeWrittenIsOneLineAndStatusOne) {
  using EStdout = testing::TSpawn::EStdout;
  const std::vector<std::string> battle = {"-r", TARVELA_EXAMPLES_DIR "/roster.json", "-s", "1"};
  struct TCase {
    const char* Name;
    EStdout Kind;
    std::vector<std::string> Args;
    const char* Why;
    bool Lost;
  };
  std::vector<TCase> cases = {
      {"a battle to a closed pipe", EStdout::ClosedPipe, battle,
       ": читающая вывод программа закрыла канал", false},
      {"the help to a closed pipe",
       EStdout::ClosedPipe,
       {"--help"},
       ": читающая вывод программа закрыла канал",
       false},
      {"an endless odds run to a closed pipe", EStdout::ClosedPipe,
       With(battle, {"--odds", "1000000000", "--jobs", "2"}),
       ": читающая вывод программа закрыла канал", true},
  };
#ifndef _WIN32
  cases.push_back({"a battle to /dev/full", EStdout::File, battle, ": нет места на диске", false});
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TSpawn how;
    how.StdoutKind = c.Kind;
    how.StdoutFile = "/dev/full";
    const TRun run = RunProgram(c.Args, how);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(
        run.Err.rfind(std::string("tarvela-battles-cli: вывод не записан в stdout") + c.Why, 0), 0u)
        << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    EXPECT_EQ(run.Err.find(" битв) потеряны") != std::string::npos, c.Lost) << run.Err;
    EXPECT_LT(run.Seconds, 20.0);
  }
}

TEST(Program, HelpAndVersionGoToStdout) {
  const TRun help = RunProgram({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(help.Out.rfind("Использование: tarvela-battles-cli [параметры]\n", 0), 0u);
  for (const char* part : {"-a, --attacker ИМЯ:КЛАСС:УРОВЕНЬ", "-r, --roster ФАЙЛ", "-s, --seed N",
                           "--json", "--odds N", "--jobs J", "--version", "Примеры:"}) {
    EXPECT_NE(help.Out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(RunProgram({"-h"}).Out, help.Out);
#ifdef _WIN32
  // /? and -? as cmd.exe's own commands take them, alone or among options.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/?"}, {"-?"}, {"-a", "Альфа:маг:1", "/?"}}) {
    const TRun asked = RunProgram(args);
    EXPECT_EQ(asked.Status, 0) << args.back();
    EXPECT_EQ(asked.Out, help.Out) << args.back();
  }
  EXPECT_NE(help.Out.find("  -h, --help, /?  "), std::string::npos);
#else
  // Elsewhere /? is a word like any other, and the program takes none.
  EXPECT_EQ(RunProgram({"/?"}).Status, 2);
  EXPECT_EQ(RunProgram({"-?"}).Status, 2);
#endif
  EXPECT_NE(help.Out.find("1 — вывод не записан"), std::string::npos);
  // With no arguments at all the help is all there is to show.
  const TRun bare = RunProgram({});
  EXPECT_EQ(bare.Status, 0);
  EXPECT_EQ(bare.Out, help.Out);
  EXPECT_EQ(bare.Err, "");
  // "--" at the end changes nothing.
  EXPECT_EQ(RunProgram({"-s", "0", "--"}).Out, RunProgram({"-s", "0"}).Out);

  const TRun version = RunProgram({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(
      std::regex_match(version.Out, std::regex("tarvela-battles-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.Out;
}

// The help's examples are written for the platform's shell, with the sample
// roster where the package puts it, and each plays as it stands there.
TEST(Program, HelpExamplesPlayAsWritten) {
#ifdef _WIN32
  const char quote = '"';
  const std::string sample = "roster.json";
#else
  const char quote = '\'';
  const std::string sample = "/usr/share/doc/tarvela-battles/examples/roster.json";
#endif
  const std::string help = RunProgram({"--help"}).Out;
  std::istringstream lines(help.substr(help.find("Примеры:\n")));
  std::string line;
  std::getline(lines, line);
  int examples = 0;
  while (std::getline(lines, line) && !line.empty()) {
    ASSERT_EQ(line.rfind("  tarvela-battles-cli ", 0), 0u) << line;
    // The words, split at blanks outside the quotes.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (const char c : line.substr(22) + " ") {
      if (c == quote) {
        quoted = !quoted;
        any = true;
      } else if (c == ' ' && !quoted) {
        if (any || !word.empty())
          words.push_back(word == sample ? TARVELA_EXAMPLES_DIR "/roster.json" : word);
        word.clear();
        any = false;
      } else {
        EXPECT_NE(c, quote == '"' ? '\'' : '"') << "the other shell's quote in: " << line;
        word += c;
      }
    }
    const TRun run = RunProgram(words);
    EXPECT_EQ(run.Status, 0) << line << "\n" << run.Err;
    ++examples;
  }
  EXPECT_EQ(examples, 4) << help;
}

}  // namespace
}  // namespace tarvela::cli
