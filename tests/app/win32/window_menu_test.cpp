// The window's menu and its secondary windows on Windows' own controls,
// what only this platform has: the commands shown quoted for cmd.exe, and
// «Шансы на победу…» giving the command line's figures, with a picture of
// its window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/odds_form.h"
#include "app/replay_form.h"
#include "reports/odds_report.h"
#include "support.h"

namespace {

// A shortcut pressed on the page control, through the message loop.
void PressShortcut(WORD key, bool control, bool shift = false) {
  SetFocus(Native(*Form1->PageControl1));
  PressKey(key, shift, control);
}

class Win32MenuTest : public testing::Test {
 protected:
  void SetUp() override { ResetWindow(); }
  void TearDown() override {
    const auto boxes = TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
  }
};

// The commands the window shows are for a Windows console: quoted for
// cmd.exe, which takes no single quotes.
TEST_F(Win32MenuTest, CommandsShownAreQuotedForCmd) {
  AddAttacker("Старый Ворон", "маг", "1");
  AddDefender("Бета", "боец", "2");
  Click(Form1->Button6);
  Form1->ReplayClick(nullptr);
  Pump();
  TReplayForm* replay = Form1->ReplayForm();
  ASSERT_NE(replay, nullptr);
  const std::string command = replay->CommandEdit->Text();
  EXPECT_NE(command.find(" -a \"Старый Ворон:маг:1\" -d Бета:боец:2 "), std::string::npos)
      << command;
  replay->Close();
  Pump();
}

TEST_F(Win32MenuTest, OddsGiveTheCommandLinesFiguresAndAStopKeepsPartialOnes) {
  AddAttacker("Альфа", "маг", "2");
  AddAttacker("Бета", "боец", "4");
  AddDefender("Гамма", "вампир", "3");
  AddDefender("Дельта", "маг", "5");
  PressShortcut(VK_F6, false);
  TOddsForm* odds = Form1->OddsForm();
  ASSERT_NE(odds, nullptr);
  EXPECT_TRUE(odds->Visible());
  EraseField(odds->BattlesEdit);
  TypeText(odds->BattlesEdit, "20000");
  EraseField(odds->SeedEdit);
  TypeText(odds->SeedEdit, "77");
  Click(odds->StartButton);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (odds->Running() && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(odds->Running());
  ASSERT_TRUE(odds->Result().has_value());
  EXPECT_EQ(odds->Result()->Battles, 20000u);
  EXPECT_TRUE(odds->Exact().has_value());
  const TProgramRun cli =
      RunProgram(TARVELA_CLI, {"-a", "Альфа:маг:2", "-a", "Бета:боец:4", "-d", "Гамма:вампир:3",
                               "-d", "Дельта:маг:5", "--odds", "20000", "--seed", "77", "--json"});
  ASSERT_EQ(cli.ExitCode, 0u);
  EXPECT_EQ(tarvela::FormatOddsJson(*odds->Result(), Form1->Rosters()), cli.Output);
  Pump();
  EXPECT_NO_THROW(SavePicture(
      Native(*odds), WindowsPath(std::string(TARVELA_PICTURE_DIR) + "/window-OddsForm.png")));

  // Many battles of large teams, stopped once some have been played.
  for (int i = 0; i < 30; ++i) {
    AddAttacker("Волк " + std::to_string(i), "маг", std::to_string(i % 7 + 1));
    AddDefender("Ворон " + std::to_string(i), "боец", std::to_string(i % 7 + 1));
  }
  EraseField(odds->BattlesEdit);
  TypeText(odds->BattlesEdit, "10000000");
  Click(odds->StartButton);
  ASSERT_TRUE(odds->Running());
  while (odds->ProgressBar->Position() == 0 && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Click(odds->StopButton);
  while (odds->Running() && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(odds->Running());
  EXPECT_TRUE(odds->Result()->Partial);
  EXPECT_LT(odds->Result()->Battles, 10000000u);
  EXPECT_EQ(odds->ReportMemo->Lines->Strings(0).rfind("Расчёт прерван", 0), 0u);
  // The report is read from its top, which says it is partial.
  DWORD start = 1;
  SendMessageW(Native(*odds->ReportMemo), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(SendMessageW(Native(*odds->ReportMemo), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  odds->Close();
  Pump();
}

}  // namespace
