// The odds window: the figures of a run are the command line's for the
// same teams, N and seed, the command it shows gives them, the exact
// chances stand beside them for a small battle; a stop keeps the battles
// played so far; the main window answers clicks while battles run; closing
// the window stops its run; the estimate never waits for the exact solve,
// which a stop or a close ends at once; a count or seed it cannot take is
// refused.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/fighter.h"
#include "hands.h"
#include "reports/odds_report.h"

namespace {

using namespace std::chrono_literals;
using TLines = std::vector<std::string>;

class WindowOddsTest : public testing::Test {
 protected:
  void SetUp() override { Hands().Reset(); }
  void TearDown() override {
    Hands().UseScheme(THands::TScheme::Own);
    if (Hands().Odds().Running || Hands().Visible("OddsForm")) Hands().Close("OddsForm");
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
  }

  // «Шансы на победу…» by its shortcut in the main window.
  static void OpenOdds() {
    Hands().Focus("PageControl1");
    Hands().Press("F6");
    ASSERT_TRUE(Hands().Visible("OddsForm"));
  }

  static void Retype(std::string_view field, std::string_view text) {
    Hands().Erase(field);
    Hands().Type(field, text);
  }

  static bool Stopped() { return !Hands().Odds().Running; }
};

// What a command the window shows prints; "(failed)", which nothing
// matches, when it fails.
std::string OutputOf(const std::string& command) {
  const TRun run = RunShell(command);
  return run.Status == 0 ? run.Out : "(failed)";
}

// Both teams, a fighter to a line as the command line takes it; entered in
// the window and given to the command line alike.
const TLines SmallAttackers{"Альфа:маг:2", "Бета:боец:4"};
const TLines SmallDefenders{"Гамма:вампир:3", "Дельта:маг:5"};

std::vector<std::string> TeamArguments() {
  std::vector<std::string> arguments;
  for (const std::string& fighter : SmallAttackers)
    arguments.insert(arguments.end(), {"-a", fighter});
  for (const std::string& fighter : SmallDefenders)
    arguments.insert(arguments.end(), {"-d", fighter});
  return arguments;
}

// Large teams, whose battles take long enough to be stopped.
void Crowds(int count) {
  const auto& classes = tarvela::ClassNames;
  const char* const levels[] = {"ВК", "1", "2", "3", "4", "5", "6", "7"};
  for (int i = 0; i < count; ++i) {
    AddAttacker("Волк " + std::to_string(i), classes[i % tarvela::ClassCount], levels[(i * 5) % 8]);
    AddDefender("Ворон " + std::to_string(i), classes[(i + 1) % tarvela::ClassCount],
                levels[(i * 3) % 8]);
  }
}

TEST_F(WindowOddsTest, FiguresAreTheCommandLinesForTheSameNAndSeed) {
  THands& hands = Hands();
  for (const std::string& fighter : SmallAttackers) Enter(fighter, true);
  for (const std::string& fighter : SmallDefenders) Enter(fighter, false);
  OpenOdds();
  EXPECT_EQ(hands.Text("BattlesEdit"), "10000");
  Retype("BattlesEdit", "20000");
  Retype("SeedEdit", "77");
  // Enter in a field starts the run, as «Начать» does.
  hands.Press("Enter");
  ASSERT_TRUE(hands.Wait(Stopped, 120s));
  const THands::TOddsRun odds = hands.Odds();
  ASSERT_TRUE(odds.Result.has_value());
  const tarvela::TOddsResult& result = *odds.Result;
  EXPECT_EQ(result.Battles, std::uint64_t{20000});
  EXPECT_FALSE(result.Partial);
  EXPECT_EQ(hands.Progress("ProgressBar"), 20000);

  // The command line's own figures for the same teams, N and seed.
  std::vector<std::string> arguments = TeamArguments();
  arguments.insert(arguments.end(), {"--odds", "20000", "--seed", "77", "--json"});
  const TRun cli = RunCli(arguments);
  ASSERT_EQ(cli.Status, 0) << cli.Err;
  const std::string json = tarvela::FormatOddsJson(result, hands.Teams());
  EXPECT_EQ(json, cli.Out);
  // The command shown, with --json, gives the same figures.
  const std::string command = hands.Text("OddsForm.CommandEdit");
  EXPECT_TRUE(command.ends_with(" --odds 20000 --seed 77")) << command;
  EXPECT_EQ(json, OutputOf(command + " --json"));
  // The report is the command line's text, word for word.
  const std::string text = OutputOf(command);
  EXPECT_EQ(hands.Text("ReportMemo").substr(0, text.size()), text);

  // Small enough to solve: the true chances stand beside the estimate,
  // within a few standard deviations of 20000 battles (0.4 % at most).
  ASSERT_TRUE(odds.Exact.has_value());
  EXPECT_NE(hands.Text("ReportMemo").find("Точно, без розыгрыша"), std::string::npos);
  EXPECT_LT(std::abs(odds.Exact->AttackersWin - result.Rate(result.AttackersWon)), 0.02);

  // «Показать эту битву» plays the underdog's battle, as the command line
  // plays it with the underdog's seed.
  // The main window comes up with «Битва» in front, where the battle is.
  ASSERT_TRUE(result.UnderdogSeed.has_value());
  EXPECT_EQ(hands.SheetInFront(), "TabSheet1");
  hands.Click("ShowBattleButton");
  EXPECT_EQ(hands.SheetInFront(), "TabSheet2");
  EXPECT_TRUE(hands.Visible("TabSheet2"));
  hands.SetClipboard("");
  hands.Focus("PageControl1");
  hands.Press("Ctrl+Shift+C");
  std::vector<std::string> underdog = TeamArguments();
  underdog.insert(underdog.end(), {"--seed", std::to_string(*result.UnderdogSeed)});
  const TRun battle = RunCli(underdog);
  ASSERT_EQ(battle.Status, 0) << battle.Err;
  EXPECT_EQ(hands.Clipboard(), battle.Out);

  EXPECT_TRUE(hands.Picture("OddsForm", "window-OddsForm.png"));
}

TEST_F(WindowOddsTest, AStopKeepsPartialFiguresWhileTheMainWindowAnswers) {
  THands& hands = Hands();
  Crowds(40);
  OpenOdds();
  Retype("BattlesEdit", "10000000");
  hands.Click("StartButton");
  ASSERT_TRUE(hands.Odds().Running);
  ASSERT_TRUE(hands.Wait([&] { return hands.Progress("ProgressBar") > 0; }, 60s));

  // A fighter added by hand while the battles run.
  AddAttacker("Поздний", "маг", "ВК");
  EXPECT_EQ(Lines("Memo1").size(), 41u);
  EXPECT_TRUE(hands.Odds().Running);

  hands.Click("StopButton");
  ASSERT_TRUE(hands.Wait(Stopped, 60s));
  const THands::TOddsRun odds = hands.Odds();
  ASSERT_TRUE(odds.Result.has_value());
  const tarvela::TOddsResult& result = *odds.Result;
  EXPECT_TRUE(result.Partial);
  EXPECT_TRUE(result.Battles > 0 && result.Battles < 10000000) << result.Battles;
  EXPECT_EQ(result.Requested, std::uint64_t{10000000});
  // The run's teams are those of its start.
  EXPECT_EQ(result.InFight[0].size(), 40u);
  EXPECT_EQ(Lines("ReportMemo").at(0).rfind("Расчёт прерван: сыграно ", 0), 0u);
  // «Те же цифры:» gives the figures shown when the battles played are the
  // run's first ones; otherwise it is the whole run's, and the status says so.
  const std::string command = hands.Text("OddsForm.CommandEdit");
  const std::string seed = " --seed " + std::to_string(result.Seed);
  if (result.Played.size() == 1 && result.Played[0].First == 0) {
    EXPECT_TRUE(command.ends_with(" --odds " + std::to_string(result.Battles) + seed)) << command;
    EXPECT_EQ(hands.Text("StatusLabel"), "Остановлено: цифры по сыгранным битвам");
    tarvela::TOddsResult whole = result;
    whole.Partial = false;
    whole.Requested = whole.Battles;
    tarvela::TRosters teams = hands.Teams();
    teams.Attackers.pop_back();  // «Поздний» came after the run's start
    EXPECT_EQ(OutputOf(command + " --json"), tarvela::FormatOddsJson(whole, teams));
  } else {
    EXPECT_TRUE(command.ends_with(" --odds 10000000" + seed)) << command;
    EXPECT_EQ(hands.Text("StatusLabel"),
              "Остановлено: цифры по сыгранным битвам; команда внизу даёт цифры всего расчёта");
  }
  // The status is read whole, however long, as is every other label.
  for (const char* label : {"BattlesLabel", "SeedLabel", "StatusLabel", "CommandLabel"}) {
    EXPECT_TRUE(hands.ShowsWholeCaption(label)) << label << ": " << hands.Text(label);
  }
  // The report is read from its top, which says it is partial.
  EXPECT_EQ(hands.Selection("ReportMemo").first, 0);
  EXPECT_EQ(hands.TopLine("ReportMemo"), 0);
  EXPECT_TRUE(hands.Enabled("StartButton"));
  EXPECT_TRUE(hands.Picture("OddsForm", "window-OddsForm-stopped.png"));
}

// The odds window under the keyboard alone: «Начать» and «Остановить»
// disable themselves when pressed, and the focus goes on to the next
// control of the window rather than being lost, so that Tab and Esc still
// work there.
TEST_F(WindowOddsTest, AButtonThatDisablesItselfHandsTheFocusOn) {
  THands& hands = Hands();
  Crowds(40);
  OpenOdds();
  Retype("BattlesEdit", "10000000");
  hands.Focus("StartButton");
  hands.Press("Space");
  ASSERT_TRUE(hands.Odds().Running);
  EXPECT_FALSE(hands.Enabled("StartButton"));
  EXPECT_EQ(hands.Focused(), "StopButton");
  hands.Press("Space");
  ASSERT_TRUE(hands.Wait(Stopped, 60s));
  EXPECT_FALSE(hands.Enabled("StopButton"));
  // The next control along the tab order that takes the focus.
  const std::string next = hands.Enabled("ShowBattleButton") ? "ShowBattleButton" : "ReportMemo";
  EXPECT_EQ(hands.Focused(), next);
  hands.Press("Tab");
  EXPECT_NE(hands.Focused(), next);
  EXPECT_NE(hands.Focused(), "");
  hands.Press("Escape");
  EXPECT_FALSE(hands.Visible("OddsForm"));
}

// How light a colour looks, 0 to 255.
int Lightness(TRgb colour) { return (2 * colour.Red + 5 * colour.Green + colour.Blue) / 8; }

// The pictures are drawn in the platform's colours: a dark scheme (a dark
// palette; high contrast on Windows) gives a dark chart with light text,
// and the user's own a light one.
TEST_F(WindowOddsTest, ThePicturesTakeThePlatformsColours) {
  THands& hands = Hands();
  for (const std::string& fighter : SmallAttackers) Enter(fighter, true);
  for (const std::string& fighter : SmallDefenders) Enter(fighter, false);
  OpenOdds();
  Retype("BattlesEdit", "2000");
  hands.Click("StartButton");
  ASSERT_TRUE(hands.Wait(Stopped, 120s));
  // A point inside the frame, left of the first bar's label.
  EXPECT_GT(Lightness(hands.PixelAt("Chart", 3, 3)), 180);
  hands.UseScheme(THands::TScheme::Dark);
  EXPECT_LT(Lightness(hands.PixelAt("Chart", 3, 3)), 60);
  EXPECT_TRUE(hands.Picture("OddsForm", "window-OddsForm-dark.png"));
  hands.UseScheme(THands::TScheme::Own);
  EXPECT_GT(Lightness(hands.PixelAt("Chart", 3, 3)), 180);
}

// By the window's frame, or by Esc in one of its fields.
TEST_F(WindowOddsTest, ClosingTheWindowStopsItsRun) {
  THands& hands = Hands();
  Crowds(40);
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "closed");
    OpenOdds();
    Retype("BattlesEdit", "10000000");
    hands.Click("StartButton");
    ASSERT_TRUE(hands.Odds().Running);
    if (escape) {
      hands.Type("SeedEdit", "");  // the focus in a field
      hands.Press("Escape");
    } else {
      hands.Close("OddsForm");
    }
    EXPECT_FALSE(hands.Visible("OddsForm"));
    const THands::TOddsRun odds = hands.Odds();
    EXPECT_FALSE(odds.Running);
    ASSERT_TRUE(odds.Result.has_value());
    EXPECT_TRUE(odds.Result->Partial);
  }
}

// Two against six: the exact solve takes seconds (a minute under the
// sanitizers). The estimate of ten battles is shown without waiting for
// it, with the solve's progress beside it; «Остановить» and closing the
// window each stop the solve at once and leave the estimate as it was.
// The bound is far above the tenth of a second a stop takes; a close is
// timed against closing the idle window, which wine on Xvfb takes about
// two seconds to hide whatever runs.
TEST_F(WindowOddsTest, TheEstimateNeverWaitsForTheExactSolveAndStopsAreImmediate) {
  THands& hands = Hands();
  for (const char* fighter : {"А:маг:6", "Б:боец:ВК"}) Enter(fighter, true);
  for (const char* fighter :
       {"В:боец:2", "Г:маг:2", "Д:маг:6", "Е:вампир:1", "Ж:вампир:3", "З:боец:1"}) {
    Enter(fighter, false);
  }
  const auto timed = [](const auto& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - start;
  };
  OpenOdds();
  const auto idleClose = timed([&] { hands.Close("OddsForm"); });
  OpenOdds();
  Retype("BattlesEdit", "10");
  const auto solving = [&] {
    return hands.Text("StatusLabel").find("точные шансы: просчитано") != std::string::npos;
  };
  for (const std::string how : {"stop", "close"}) {
    SCOPED_TRACE(how);
    hands.Click("StartButton");
    ASSERT_TRUE(hands.Wait(solving, 60s)) << hands.Text("StatusLabel");
    THands::TOddsRun odds = hands.Odds();
    EXPECT_TRUE(odds.Running);
    ASSERT_TRUE(odds.Result.has_value());
    EXPECT_EQ(odds.Result->Battles, 10u);
    EXPECT_FALSE(odds.Exact.has_value());
    EXPECT_EQ(Lines("ReportMemo").at(0).rfind("Битв: 10 ", 0), 0u);
    EXPECT_TRUE(hands.Enabled("StopButton"));
    EXPECT_FALSE(hands.Enabled("StartButton"));

    if (how == "stop") {
      EXPECT_LT(timed([&] {
                  hands.Click("StopButton");
                  hands.Wait(Stopped, 2s);
                }),
                2s);
      EXPECT_EQ(hands.Text("StatusLabel"), "Готово; точный расчёт остановлен");
      EXPECT_TRUE(hands.Enabled("StartButton"));
    } else {
      EXPECT_LT(timed([&] { hands.Close("OddsForm"); }), idleClose + 2s);
    }
    odds = hands.Odds();
    EXPECT_FALSE(odds.Running);
    EXPECT_FALSE(odds.Exact.has_value());
    ASSERT_TRUE(odds.Result.has_value());
    EXPECT_EQ(odds.Result->Battles, 10u);
    EXPECT_FALSE(odds.Result->Partial);
  }
}

// Digits grouped by threes, as Russians write them and the help writes
// «10 000», are taken with any of the blanks they are parted by.
TEST_F(WindowOddsTest, GroupedDigitsAreTaken) {
  THands& hands = Hands();
  for (const std::string& fighter : SmallAttackers) Enter(fighter, true);
  for (const std::string& fighter : SmallDefenders) Enter(fighter, false);
  OpenOdds();
  for (const std::string blank : {" ", "\u00A0", "\u202F", "\u2009"}) {
    SCOPED_TRACE(static_cast<int>(Units(blank)[0]));
    hands.Fill("BattlesEdit", "1" + blank + "000");
    hands.Fill("SeedEdit", "4" + blank + "294" + blank + "967" + blank + "295");
    hands.Click("StartButton");
    ASSERT_TRUE(hands.Wait(Stopped, 60s));
    const THands::TOddsRun odds = hands.Odds();
    ASSERT_TRUE(odds.Result.has_value());
    EXPECT_EQ(odds.Result->Battles, 1000u);
    EXPECT_EQ(odds.Result->Seed, 4294967295u);
    EXPECT_TRUE(hands.Text("OddsForm.CommandEdit").ends_with(" --odds 1000 --seed 4294967295"));
  }
}

TEST_F(WindowOddsTest, CountsAndSeedsThatAreRefused) {
  struct TCase {
    const char* Battles;
    const char* Seed;
    const char* Named;
  };
  const TCase cases[] = {
      {"0", "1", "«0»"},                      // no battles
      {"10000001", "1", "«10000001»"},        // too many
      {"много", "1", "«много»"},              // not a number
      {"", "1", "«»"},                        // empty
      {"100", "4294967296", "«4294967296»"},  // seed too large
      {"100", "-1", "«-1»"},                  // negative seed
      {"10 00", "1", "«10 00»"},              // groups not of three
      {"1000 000", "1", "«1000 000»"},        // a first group of four
      {"100", "1 2345", "«1 2345»"},          // a last group of four
      {" 100", "1", "« 100»"},                // a blank before
  };
  THands& hands = Hands();
  OpenOdds();
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Named);
    Retype("BattlesEdit", each.Battles);
    Retype("SeedEdit", each.Seed);
    hands.Click("StartButton");
    EXPECT_FALSE(hands.Odds().Running);
    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find(each.Named), std::string::npos) << boxes[0].Text;
  }
}

}  // namespace
