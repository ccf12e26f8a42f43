// The commands the window shows on Windows, quoted for cmd.exe: what only
// this platform has of the menu, which is tested on every platform by the
// suite in tests/app.

#include <gtest/gtest.h>

#include "app/replay_form.h"
#include "support.h"

namespace {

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

}  // namespace
