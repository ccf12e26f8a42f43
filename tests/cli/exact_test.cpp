// Runs of the real program with --exact: the report carries the solver's
// figures, in text with six decimals and in JSON in full.

#include "engine/exact.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"

namespace tarvela::cli {
namespace {

using testing::RunProgram;
using testing::TRun;

std::string SixDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string result = text;
  result[result.find('.')] = ',';
  return result;
}

TRosters Rosters() {
  TRosters rosters;
  rosters.Attackers.emplace_back("Альфа", 0, 3);
  rosters.Defenders.emplace_back("Бета", 1, 4);
  rosters.Defenders.emplace_back("Гамма", 2, 5);
  return rosters;
}

const std::vector<std::string> Args = {"-a", "Альфа:маг:3",    "-d",     "Бета:боец:4",
                                       "-d", "Гамма:вампир:5", "--exact"};

TEST(Exact, JsonHoldsTheSolversFigures) {
  const TExactResult expected = SolveExact(Rosters());
  ASSERT_TRUE(expected.Solved);
  std::vector<std::string> args = Args;
  args.push_back("--json");
  const TRun run = RunProgram(args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const auto object = nlohmann::ordered_json::parse(run.Out);
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"draws", "states", "attackers_win", "defenders_win",
                                            "turns_mean", "fighters"}));
  EXPECT_EQ(object["draws"], "generator");
  EXPECT_EQ(object["states"], expected.Reached);
  EXPECT_EQ(object["attackers_win"].get<double>(), expected.AttackersWin);
  EXPECT_EQ(object["defenders_win"].get<double>(), expected.DefendersWin);
  EXPECT_EQ(object["turns_mean"].get<double>(), expected.TurnsMean);
  ASSERT_EQ(object["fighters"].size(), 3u);
  const auto& gamma = object["fighters"][2];
  EXPECT_EQ(gamma["side"], "defenders");
  EXPECT_EQ(gamma["name"], "Гамма");
  const TFighterEnd& end = expected.Fighters[SideDefenders][1];
  EXPECT_EQ(gamma["in_fight"].get<double>(), end.InFight);
  EXPECT_EQ(gamma["paralysed"].get<double>(), end.Paralysed);
  EXPECT_EQ(gamma["unconscious"].get<double>(), end.Unconscious);
}

TEST(Exact, TextGivesSixDecimals) {
  const TExactResult expected = SolveExact(Rosters());
  const TRun run = RunProgram(Args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  for (const std::string& line :
       {"Победят Атакующие: " + SixDecimals(expected.AttackersWin) + "\n",
        "Победят Защищающиеся: " + SixDecimals(expected.DefendersWin) + "\n",
        "Ходов в битве в среднем: " + SixDecimals(expected.TurnsMean) + "\n",
        "  Альфа - маг 3 уровня: " + SixDecimals(expected.Fighters[0][0].InFight) + " / " +
            SixDecimals(expected.Fighters[0][0].Paralysed) + " / " +
            SixDecimals(expected.Fighters[0][0].Unconscious) + "\n"}) {
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << "in\n" << run.Out;
  }

  // Over before the first turn: certainty.
  const TRun over = RunProgram({"-a", "А:маг:ВК", "-d", "Б:боец:3", "--exact"});
  ASSERT_EQ(over.Status, 0) << over.Err;
  EXPECT_NE(over.Out.find("Победят Атакующие: 1,000000\n"), std::string::npos) << over.Out;
  EXPECT_NE(over.Out.find("Ходов в битве в среднем: 0,000000\n"), std::string::npos) << over.Out;
}

// A solve shows its progress on a terminal or console and stops on Ctrl-C
// at once, writing nothing: no figures on stdout, and the bar wiped from
// the screen. The program is the build whose bar shows from the solve's
// first sweep, and the solve the largest the budget takes (two against
// six, seconds as the solver stands), so Ctrl-C comes while it runs however
// fast the solver gets. The bound is far above the milliseconds a stop
// takes.
TEST(Exact, ALongSolveShowsProgressAndStopsOnCtrlCWithNothingWritten) {
  const TRun run = testing::RunOnConsole(
      {"-a", "А:маг:6", "-a", "Б:боец:ВК", "-d", "В:боец:2", "-d", "Г:маг:2", "-d", "Д:маг:6", "-d",
       "Е:вампир:1", "-d", "Ж:вампир:3", "-d", "З:боец:1", "--exact"},
      " состояний/с, осталось ", TARVELA_QUICK_BAR_CLI_PATH);
  EXPECT_EQ(run.Status, 130) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.find("состояний/с"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
  std::printf("[ figure ] --exact stopped %.1f ms after Ctrl-C\n", run.StopMs);
  EXPECT_LT(run.StopMs, 2000.0);
}

}  // namespace
}  // namespace tarvela::cli
