// The window's menu and its secondary windows on Windows' own controls,
// driven as a user drives them: the shortcuts play, copy and save, roster
// files go out and come back, a key typed into «Повторить битву…» plays its
// battle without moving the run, and «Шансы на победу…» gives the command
// line's figures; pictures of both secondary windows.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "reports/odds_report.h"
#include "rosterfile/roster.h"
#include "support.h"
#include "toolkit/dialogs.h"

namespace {

// A path of this machine as the Windows programs take it in a command line
// of RunProgram's, which holds no backslashes: Z: and forward slashes.
std::string DrivePath(std::string_view path) { return "Z:" + std::string(path); }

// A shortcut pressed on the page control, through the message loop.
void PressShortcut(WORD key, bool control, bool shift = false) {
  SetFocus(Native(*Form1->PageControl1));
  PressKey(key, shift, control);
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class WindowMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetWindow();
    SetFileDialogSeam([this](const TFileDialog&) -> std::optional<std::string> { return chosen_; });
  }
  void TearDown() override {
    SetFileDialogSeam({});
    const auto boxes = TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
  }

  std::optional<std::string> chosen_;
};

TEST_F(WindowMenuTest, StartedOnARosterWithASeedF5AndCopyGiveTheCommandLinesText) {
  const std::string roster = DrivePath(TARVELA_ROSTER);
  ApplyStartOptions(*Form1, ParseStartOptions({"--seed", "42", roster}));
  Pump();
  EXPECT_EQ(LinesOf(Form1->Memo1).size(), 6u);
  PressShortcut(VK_F5, false);
  SetClipboardText("прежнее");
  PressShortcut('C', true, true);
  const TProgramRun cli = RunProgram(TARVELA_CLI, {"-r", roster, "--seed", "42"});
  ASSERT_EQ(cli.ExitCode, 0u);
  EXPECT_EQ(ClipboardText(), cli.Output);

  // Saved under a Cyrillic name: a first line with the battle's key, then
  // the same text.
  chosen_ = DrivePath(std::string(TARVELA_PICTURE_DIR) + "/Битва окна.txt");
  Form1->SaveBattleClick(nullptr);
  const std::string saved = ReadAll(*chosen_);
  const std::size_t firstLine = saved.find('\n');
  ASSERT_NE(firstLine, std::string::npos);
  EXPECT_NE(saved.substr(0, firstLine).find("42+0"), std::string::npos)
      << saved.substr(0, firstLine);
  EXPECT_EQ(saved.substr(firstLine + 1), cli.Output);
}

TEST_F(WindowMenuTest, RosterFilesGoOutAndComeBackAndARefusedOneChangesNothing) {
  AddAttacker(std::string(199, 'Z'), "вампир", "ВК");
  AddAttacker("Альфа", "маг", "7");
  AddDefender("", "боец", "3");
  const auto attackers = LinesOf(Form1->Memo1);
  const auto defenders = LinesOf(Form1->Memo2);
  const tarvela::TRosters rosters = Form1->Rosters();

  // A Cyrillic name, which the file calls take in UTF-16.
  chosen_ = DrivePath(std::string(TARVELA_PICTURE_DIR) + "/Состав окна.json");
  PressShortcut('S', true);
  EXPECT_TRUE(tarvela::ReadRosterFile(*chosen_) == rosters);
  Click(Form1->Button3);
  Click(Form1->Button4);
  PressShortcut('O', true);
  Pump();
  EXPECT_EQ(LinesOf(Form1->Memo1), attackers);
  EXPECT_EQ(LinesOf(Form1->Memo2), defenders);
  EXPECT_TRUE(Form1->Rosters() == rosters);

  chosen_ = DrivePath(std::string(TARVELA_PICTURE_DIR) + "/no-such-roster.json");
  PressShortcut('O', true);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
  EXPECT_NE(boxes[0].Text.find("no-such-roster.json"), std::string::npos) << boxes[0].Text;
  EXPECT_EQ(LinesOf(Form1->Memo1), attackers);
  EXPECT_TRUE(Form1->Rosters() == rosters);
}

TEST_F(WindowMenuTest, AReplayedKeyPlaysItsBattleAndLeavesTheRunAlone) {
  AddAttacker("Альфа", "маг", "1");
  AddDefender("Гамма", "боец", "2");
  AddDefender("Дельта", "вампир", "5");
  Form1->SeekRun({1234, 0});
  Click(Form1->Button6);
  const tarvela::TBattleKey second = Form1->Battle().Source().Key();
  Click(Form1->Button6);
  const auto secondLog = LinesOf(Form1->Memo3);
  Form1->SeekRun({1234, 0});
  Click(Form1->Button6);

  Form1->ReplayClick(nullptr);
  Pump();
  TReplayForm* replay = Form1->ReplayForm();
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->LastKeyEdit->Text(), "1234+0");
  EraseField(replay->KeyEdit);
  TypeText(replay->KeyEdit, second.Text());
  Click(replay->PlayButton);
  EXPECT_EQ(LinesOf(Form1->Memo3), secondLog);
  EXPECT_EQ(Form1->Battle().Source().Key(), second);
  EXPECT_NO_THROW(SavePicture(
      Native(*replay), WindowsPath(std::string(TARVELA_PICTURE_DIR) + "/window-ReplayForm.png")));
  replay->Close();
  Pump();
}

// The commands the window shows are for a Windows console: quoted for
// cmd.exe, which takes no single quotes.
TEST_F(WindowMenuTest, CommandsShownAreQuotedForCmd) {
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

TEST_F(WindowMenuTest, OddsGiveTheCommandLinesFiguresAndAStopKeepsPartialOnes) {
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
