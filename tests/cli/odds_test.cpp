// Runs of the real program with --odds: the same figures for any number of
// jobs, an underdog seed whose printed command replays an underdog win,
// the stop signals, and the refusals of bad counts.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands/shell_quote.h"
#include "input/input_error.h"
#include "messages.h"
#include "process.h"
#include "shared/helpers.h"
#include "temp_folder.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::With;
using testing::RunProgram;
using testing::Spawn;
using testing::TRun;

const std::vector<std::string> Sample = {"-r", TARVELA_EXAMPLES_DIR "/roster.json"};

TEST(Odds, JsonFiguresAreTheSameForAnyNumberOfJobs) {
  const TRun one =
      RunProgram(With(Sample, {"--odds", "3000", "--seed", "77", "--json", "--jobs", "1"}));
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Err, "");
  const auto object = nlohmann::ordered_json::parse(one.Out);
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"battles", "seed", "attackers_won", "defenders_won",
                                      "attackers_rate", "attackers_ci95", "defenders_rate",
                                      "defenders_ci95", "turns", "fighters", "underdog_seed"}));
  EXPECT_EQ(object["battles"], 3000);
  EXPECT_EQ(object["seed"], 77);
  EXPECT_EQ(object["attackers_won"].get<int>() + object["defenders_won"].get<int>(), 3000);
  EXPECT_DOUBLE_EQ(object["attackers_rate"].get<double>(),
                   object["attackers_won"].get<double>() / 3000);
  const auto ci = object["attackers_ci95"];
  EXPECT_LT(ci[0].get<double>(), object["attackers_rate"].get<double>());
  EXPECT_GT(ci[1].get<double>(), object["attackers_rate"].get<double>());
  EXPECT_LE(object["turns"]["median"].get<double>(), object["turns"]["max"].get<double>());
  ASSERT_EQ(object["fighters"].size(), 12u);
  EXPECT_EQ(object["fighters"][0]["side"], "attackers");
  EXPECT_EQ(object["fighters"][0]["name"], "Ратибор");
  EXPECT_EQ(object["fighters"][11]["side"], "defenders");

  for (const char* jobs : {"4", "3"}) {
    const TRun many =
        RunProgram(With(Sample, {"--odds", "3000", "--seed", "77", "--json", "--jobs", jobs}));
    EXPECT_EQ(many.Status, 0);
    EXPECT_EQ(many.Out, one.Out) << jobs << " jobs";
  }
}

// The figures of a seed, to the byte, in text and JSON: the same on every
// platform (the doubles' last digits included) and in every version.
TEST(Odds, ReportOfASeedIsPinnedToTheByte) {
  const std::vector<std::string> small = {
      "-a",  "Альфа:маг:3", "-d", "Бета:боец:4", "-d", "Гамма:вампир:6", "--odds",
      "500", "--seed",      "5"};
  const TRun json = RunProgram(With(small, {"--json"}));
  EXPECT_EQ(json.Status, 0);
  EXPECT_EQ(json.Out, R"({
  "battles": 500,
  "seed": 5,
  "attackers_won": 484,
  "defenders_won": 16,
  "attackers_rate": 0.968,
  "attackers_ci95": [
    0.9486551309545582,
    0.9802084863734289
  ],
  "defenders_rate": 0.032,
  "defenders_ci95": [
    0.019791513626571118,
    0.051344869045441784
  ],
  "turns": {
    "mean": 5.258,
    "median": 4,
    "max": 23
  },
  "fighters": [
    {
      "side": "attackers",
      "name": "Альфа",
      "in_fight_rate": 0.968
    },
    {
      "side": "defenders",
      "name": "Бета",
      "in_fight_rate": 0.032
    },
    {
      "side": "defenders",
      "name": "Гамма",
      "in_fight_rate": 0.002
    }
  ],
  "underdog_seed": 62
}
)");
  const TRun text = RunProgram(small);
  EXPECT_EQ(text.Status, 0);
  // All but the program's path on the last line.
  const std::string tail = " -a Альфа:маг:3 -d Бета:боец:4 -d Гамма:вампир:6 --seed 62\n";
  ASSERT_TRUE(text.Out.ends_with(tail)) << text.Out;
  EXPECT_EQ(text.Out.substr(0, text.Out.rfind("\n  ") + 1), R"(Битв: 500 (зёрна с 5 по 504)
Победили Атакующие: 484 (96,80 %; 95 % доверительный интервал: 94,87 … 98,02 %)
Победили Защищающиеся: 16 (3,20 %; 95 % доверительный интервал: 1,98 … 5,13 %)
Ходов в битве: в среднем 5,26, медиана 4, наибольшее 23

Доля битв, в конце которых боец ещё в строю:
Атакующие:
  Альфа - маг 3 уровня: 96,80 %
Защищающиеся:
  Бета - боец 4 уровня: 3,20 %
  Гамма - вампир 6 уровня: 0,20 %

Реже побеждают Защищающиеся; одна их победа — битва с зерном 62. Сыграть её с ходом боя:
)");
}

// Names a shell would trip over: quotes, a leading dash, blanks, a dollar
// sign, an ampersand, a caret, brackets, backslashes and percent signs.
// The printed command, run by the platform's shell (a POSIX shell, cmd.exe
// on Windows), must replay the underdog's battle narrated, word for word
// the battle --seed plays.
TEST(Odds, PrintedCommandReplaysAnUnderdogWin) {
#ifdef _WIN32
  // wine's cmd.exe, unlike Windows' own, takes the caret before '"' and '%'
  // for a plain character, so those two stay out of the names it is given.
  const std::string thunder = "Гром & Молот:боец:3";
#else
  const std::string thunder = R"(Гром "Молот" & 50%PATH%:боец:3)";
#endif
  const std::vector<std::string> teams = {"-a",
                                          "О'Брайен:маг:1",
                                          "--attacker=-Минус:боец:2",
                                          "-d",
                                          "Тень и $HOME:вампир:1",
                                          "-d",
                                          thunder,
                                          "-d",
                                          R"(Искра^ (C:\путь\):маг:4)"};
  const TRun json = RunProgram(With(teams, {"--odds", "400", "--seed", "4294967200", "--json"}));
  ASSERT_EQ(json.Status, 0) << json.Err;
  const auto object = nlohmann::json::parse(json.Out);
  const bool defendersUnderdog = object["defenders_won"] < object["attackers_won"];
  ASSERT_FALSE(object["underdog_seed"].is_null());
  const auto seed = object["underdog_seed"].get<std::uint32_t>();

  const TRun single = RunProgram(With(teams, {"--seed", std::to_string(seed)}));
  ASSERT_EQ(single.Status, 0);
  EXPECT_NE(single.Out.find(defendersUnderdog ? "Победили Защищающиеся " : "Победили Атакующие "),
            std::string::npos);

  const TRun text = RunProgram(With(teams, {"--odds", "400", "--seed", "4294967200"}));
  ASSERT_EQ(text.Status, 0);
  EXPECT_NE(text.Out.find("Битв: 400"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("битва с зерном " + std::to_string(seed)), std::string::npos);
  const std::string lastLine = text.Out.substr(text.Out.rfind("\n  ", text.Out.size() - 2) + 3);
  const std::string command = lastLine.substr(0, lastLine.size() - 1);
  const std::string program = testing::ProgramPath();
#ifdef _WIN32
  EXPECT_EQ(command.rfind(CmdQuote(program), 0), 0u) << command;
  const TRun replay = testing::RunInConsole(command);
#else
  EXPECT_EQ(command.rfind(program, 0), 0u) << command;
  const TRun replay = Spawn({"/bin/sh", "-c", command});
#endif
  EXPECT_EQ(replay.Status, 0) << replay.Err;
  EXPECT_EQ(replay.Out, single.Out) << command;
}

// What cmd.exe and the C runtime make of the printed words, pinned here for
// the quotes and percent signs that wine's cmd.exe reads otherwise than
// Windows' own: a '"' or '%' stands outside the quotes behind a caret, so
// that no stretch between two '%' can name a variable, and backslashes are
// doubled only before a quote.
TEST(Odds, CmdQuoteLeavesCmdNothingToExpandOrSplit) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Альфа:маг:1", "Альфа:маг:1"},
      {R"q(C:\Игры\tarvela-battles-cli.exe)q", R"q(C:\Игры\tarvela-battles-cli.exe)q"},
      {R"q(C:\Program Files\)q", R"q("C:\Program Files\\")q"},
      {"Гром & Молот (2)", R"q("Гром & Молот (2)")q"},
      {"50%PATH%", R"q("50"^%"PATH"^%)q"},
      {"%%", "^%^%"},
      {R"q(Гром "Молот")q", R"q("Гром "\^""Молот"\^")q"},
      {R"q(a\"b)q", R"q("a\\"\^""b")q"},
      {"", R"q("")q"},
  };
  for (const auto& [word, quoted] : cases) EXPECT_EQ(CmdQuote(word), quoted) << word;
}

// A word the printed command quotes for a POSIX shell: control characters
// and bytes that are not UTF-8 never appear raw, and the shell reads every
// word back as it was.
TEST(Odds, ShellQuoteKeepsControlCharactersOutOfThePrintedCommand) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Альфа:маг:1", "Альфа:маг:1"},
      {"Гром и Молот", "'Гром и Молот'"},
      {"it's", R"q('it'\''s')q"},
      {"", "''"},
      {"a\nb", R"q($'a\x0Ab')q"},
      {"roster\x1b[2J.json", R"q($'roster\x1B[2J.json')q"},
      {"Аль\u009Bфа", R"q($'Аль\xC2\x9Bфа')q"},
      {"Аль\u2028фа", R"q($'Аль\xE2\x80\xA8фа')q"},
      {"\xFF'\\", R"q($'\xFF\'\\')q"},
  };
  for (const auto& [word, quoted] : cases) {
    SCOPED_TRACE(Quote(word));
    EXPECT_EQ(ShellQuote(word), quoted);
#ifndef _WIN32
    // bash reads $'...'; every other form a POSIX shell reads alike.
    const TRun echo = Spawn({"/bin/bash", "-c", "printf %s " + quoted});
    EXPECT_EQ(echo.Out, word);
#endif
  }
}

// A stopped `--odds 1000000000 --json` run: its JSON says the figures are
// partial and holds fewer battles than asked, every one won by a side; its
// stderr holds the seed line only (not a terminal, so no progress bar).
void ExpectPartialFiguresOfABillion(const TRun& run) {
  const auto object = nlohmann::json::parse(run.Out);
  EXPECT_EQ(object["partial"], true);
  EXPECT_EQ(object["requested"], 1000000000);
  const auto battles = object["battles"].get<std::uint64_t>();
  EXPECT_LT(battles, 1000000000u);
  EXPECT_EQ(
      object["attackers_won"].get<std::uint64_t>() + object["defenders_won"].get<std::uint64_t>(),
      battles);
  EXPECT_EQ(run.Err.find('\r'), std::string::npos);
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
}

TEST(Odds, CtrlCPrintsThePartialFiguresAndExits130) {
  testing::TSpawn how;
  how.Signals = {SIGINT};
  const TRun run = RunProgram(With(Sample, {"--odds", "1000000000", "--jobs", "2", "--json"}), how);
  EXPECT_EQ(run.Status, 130) << run.Err;
  ExpectPartialFiguresOfABillion(run);
}

#ifndef _WIN32
// Ctrl-C, `timeout` (SIGTERM) and a closed terminal (SIGHUP) all stop the
// run at once and leave the figures of what was played; a second signal
// while it stops, with a thousand workers to stop, changes nothing. The
// time from the signal to the program's end is reported, not asserted.
TEST(Odds, StopSignalsWriteThePartialFiguresAndExitWith128AndTheSignal) {
  struct TCase {
    const char* Name;
    std::vector<int> Signals;
    int GapMs;
    const char* Jobs;
  };
  const TCase cases[] = {
      {"SIGINT", {SIGINT}, 0, "2"},
      {"SIGTERM", {SIGTERM}, 0, "3"},
      {"SIGHUP", {SIGHUP}, 0, "1"},
      {"two SIGINTs 2 ms apart, 1024 jobs", {SIGINT, SIGINT}, 2, "1024"},
      {"two SIGINTs 100 ms apart, 1024 jobs", {SIGINT, SIGINT}, 100, "1024"},
      {"SIGINT then SIGTERM, 64 jobs", {SIGINT, SIGTERM}, 1, "64"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TSpawn how;
    how.Signals = c.Signals;
    how.Gap = std::chrono::milliseconds(c.GapMs);
    const TRun run =
        RunProgram(With(Sample, {"--odds", "1000000000", "--jobs", c.Jobs, "--json"}), how);
    std::printf("[ figure ] %s: stopped %.1f ms after the first signal\n", c.Name, run.StopMs);
    EXPECT_EQ(run.Signal, 0) << "killed by signal " << run.Signal;
    EXPECT_EQ(run.Status, 128 + c.Signals.front()) << run.Err;
    ExpectPartialFiguresOfABillion(run);
    const auto object = nlohmann::json::parse(run.Out);
    const auto battles = object["battles"].get<std::uint64_t>();
    // The battles played, by number, add up to the count.
    std::uint64_t played = 0;
    std::uint64_t next = 0;
    for (const auto& range : object["played"]) {
      const auto first = range[0].get<std::uint64_t>();
      const auto last = range[1].get<std::uint64_t>();
      EXPECT_GE(first, next);
      EXPECT_LE(first, last);
      played += last - first + 1;
      next = last + 2;
    }
    EXPECT_EQ(played, battles);
  }
}

#endif

// A roster file of 200 mages against 200 fighters, each named with 199
// letters: the largest the program takes.
std::string LargestRoster() {
  std::string big = R"({"attackers": [)";
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 200; ++k) {
      if (k > 0) big += ", ";
      big += R"({"name": ")";
      for (int c = 0; c < 199; ++c) big += "Я";
      big += side == 0 ? R"(", "class": "маг", "level": 7})" : R"(", "class": "боец", "level": 7})";
    }
    big += side == 0 ? R"(], "defenders": [)" : "]}";
  }
  return big;
}

// A reader that has stopped reading without going away leaves a report
// larger than the pipe holds waiting for ever. A stop signal still ends the
// program, whatever it was writing: the report of a finished run caught in
// the pipe, or the figures of the run the signal stopped; a line says the
// output is lost. The time from the first signal to the end is reported;
// a program not ended 10 s after it is killed, and fails the case.
TEST(Odds, StopSignalEndsTheProgramWhoseReaderNoLongerReads) {
  const testing::TTempFolder folder("stalled");
  // 200 against 200 with names of 199 letters: a report of 170 KB.
  const std::string big = LargestRoster();
  const std::vector<std::string> roster = {"-r", folder.Write("big.json", big)};
  using EWhen = testing::TSpawn::EWhen;
  struct TCase {
    const char* Name;
    std::vector<int> Signals;
    EWhen When;
    std::vector<std::string> Args;
    bool Stopped;  // the signal stopped the run, whose figures are lost
  };
  const std::vector<std::string> finished = {"--odds", "20", "--seed", "1"};
  const std::vector<std::string> endless = {"--odds", "1000000000", "--json"};
  const TCase cases[] = {
      {"SIGINT, the finished report waiting", {SIGINT}, EWhen::OutWaiting, finished, false},
      {"SIGINT stops the run, its figures waiting", {SIGINT}, EWhen::ErrLine, endless, true},
#ifndef _WIN32
      {"SIGTERM, the finished report waiting", {SIGTERM}, EWhen::OutWaiting, finished, false},
      {"SIGHUP stops the run, its figures waiting", {SIGHUP}, EWhen::ErrLine, endless, true},
      {"SIGINT then SIGTERM, the report waiting",
       {SIGINT, SIGTERM},
       EWhen::OutWaiting,
       finished,
       false},
#endif
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TSpawn how;
    how.Signals = c.Signals;
    how.Gap = std::chrono::milliseconds(50);
    how.SignalWhen = c.When;
    how.StdoutKind = testing::TSpawn::EStdout::StalledPipe;
    const TRun run = RunProgram(With(roster, c.Args), how);
    std::printf("[ figure ] %s: ended %.1f ms after the first signal\n", c.Name, run.StopMs);
    EXPECT_EQ(run.Signal, 0) << "killed 10 s after the signal";
    EXPECT_EQ(run.Status, 128 + c.Signals.front()) << run.Err;
    const std::string line =
        "tarvela-battles-cli: вывод не записан в stdout: читающая вывод программа не принимает "
        "его, а программу остановили";
    const auto at = run.Err.find(line);
    ASSERT_NE(at, std::string::npos) << run.Err;
    const std::string rest = run.Err.substr(at + line.size());
    if (c.Stopped) {
      EXPECT_TRUE(rest.starts_with("; итоги прерванного расчёта (")) << rest;
      EXPECT_TRUE(rest.ends_with(" из 1000000000 битв) потеряны\n")) << rest;
    } else {
      EXPECT_EQ(rest, "\n");
    }
  }
}

#ifndef _WIN32
// The text report names the seeds played, and says when they have gaps.
TEST(Odds, PartialTextNamesTheSeedsPlayed) {
  testing::TSpawn how;
  how.Signals = {SIGINT};
  const TRun run = RunProgram(With(Sample, {"--odds", "1000000000", "--jobs", "4"}), how);
  ASSERT_EQ(run.Status, 130) << run.Err;
  // The seed, chosen by the clock, is on stderr: "...: зерно S; ...".
  const auto at = run.Err.find("зерно ");
  ASSERT_NE(at, std::string::npos) << run.Err;
  const std::string seed = run.Err.substr(at + 11, run.Err.find(';', at) - at - 11);
  EXPECT_EQ(run.Out.rfind("Расчёт прерван: сыграно ", 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find("\nБитв: "), std::string::npos);
  EXPECT_NE(run.Out.find(" (зёрна с " + seed + " по "), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("1000000000 битв"), std::string::npos) << run.Out;
}

// Under a limit on its address space the program never aborts: it plays
// with the threads and memory it gets, and when that is not enough says so
// in one line and exits with 1. Sanitizers reserve far more address space
// than any of these limits, so the test needs a plain build.
TEST(Odds, UnderAnAddressSpaceLimitPlaysOrSaysSoInOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized build needs more address space than the limits";
#else
  const testing::TTempFolder folder("address-space");
  // 200 against 200 with names of 199 letters: a megabyte of battle text,
  // more than the smallest limit leaves room for.
  const std::string big = LargestRoster();
  const std::string bigFile = folder.Write("big.json", big);
  const std::vector<std::string> odds =
      With(Sample, {"--odds", "100000", "--seed", "3", "--jobs", "1024", "--json"});
  const std::vector<std::string> battle = {"-r", bigFile, "--seed", "3"};
  const TRun oddsFree = RunProgram(odds);
  const TRun battleFree = RunProgram(battle);
  ASSERT_EQ(oddsFree.Status, 0) << oddsFree.Err;
  ASSERT_EQ(battleFree.Status, 0) << battleFree.Err;

  for (const char* kib : {"9000", "12000", "20000", "40000", "100000", "2000000", "8000000"}) {
    for (const auto* run : {&odds, &battle}) {
      SCOPED_TRACE(std::string(kib) + " KiB, " + (run == &odds ? "--odds" : "one battle"));
      std::vector<std::string> argv = {"/bin/sh", "-c",
                                       std::string("ulimit -v ") + kib + "; exec \"$0\" \"$@\"",
                                       TARVELA_CLI_PATH};
      argv.insert(argv.end(), run->begin(), run->end());
      const TRun limited = Spawn(argv);
      EXPECT_EQ(limited.Signal, 0);
      if (limited.Status == 0) {
        EXPECT_EQ(limited.Out, (run == &odds ? oddsFree : battleFree).Out);
      } else {
        EXPECT_EQ(limited.Status, 1) << limited.Err;
        EXPECT_EQ(limited.Out, "");
        EXPECT_EQ(limited.Err, "tarvela-battles-cli: недостаточно памяти\n");
      }
    }
  }
#endif
}
#endif

// On a terminal or console the bar is drawn while the battles are played,
// and wiped before the figures, which go to stdout as ever: what stays on
// the screen is the seed line. The bar is written in plain characters,
// since a Windows console may show an escape sequence as text.
TEST(Odds, ProgressBarIsDrawnOnATerminalAndWipedAtTheEnd) {
  const TRun run = testing::RunOnConsole(
      With(Sample, {"--odds", "1000000000", "--jobs", "2", "--json"}), " битв/с, осталось ");
  EXPECT_EQ(run.Status, 130);
  EXPECT_EQ(nlohmann::json::parse(run.Out)["partial"], true);
  EXPECT_NE(run.Err.find("tarvela-battles-cli: зерно "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("битв/с"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
}

TEST(Odds, BadCountsAreRefusedWithStatusTwoAndNothingOnStdout) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--odds", "0"}, "--odds: «0» — вне диапазона"},
      {{"--odds", "-5"}, "--odds: «-5» — вне диапазона"},
      {{"--odds", "много"}, "--odds: «много» — не число"},
      {{"--odds", "1000000001"}, "--odds: «1000000001» — вне диапазона"},
      {{"--odds", "10", "--jobs", "0"}, "--jobs: «0» — вне диапазона"},
      {{"--odds", "10", "--jobs", "два"}, "--jobs: «два» — не число"},
      {{"--jobs", "2"}, "--jobs действует только вместе с --odds"},
  };
  for (const auto& [args, fragment] : cases) {
    SCOPED_TRACE(fragment);
    const TRun run = RunProgram(With(Sample, args));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    ASSERT_FALSE(run.Err.empty());
    const std::string line = run.Err.substr(0, run.Err.size() - 1);
    EXPECT_TRUE(testing::IsRussianLine(line));
    EXPECT_NE(line.find(fragment), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace tarvela::cli
