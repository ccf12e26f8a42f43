// The window program started on a sealed battle, as the command line takes
// one: checked from its seal and secret, or revealed from the secret file,
// with the words, the number and the teams; the battle the command line's
// check prints, with its verdict in a box, or a warning and no battle.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "hands.h"
#include "input/input_error.h"
#include "seal/seal.h"
#include "seal/secret_file.h"

namespace {

// The battle of the page's pinned sealed link (tests/web/sealed_link.txt).
const std::string Secret = "5d41402abc4b2a76b9719d911017c5920123456789abcdef0fedcba987654321";
const std::vector<std::string> Teams{"-a", "Альфа:маг:2", "-a", "Гамма & Co:вампир:3",
                                     "-d", "Бета:боец:3", "-d", "Дельта+1%:маг:2"};
const std::vector<std::string> WordsAndNumber{"--words", "пост #17 & слово «ветер»", "--number",
                                              "2"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> CheckArguments(const std::string& secret) {
  return Joined(Joined(Teams, {"--seal", tarvela::SealOf(tarvela::ParseSecret(Secret)).Digits(),
                               "--secret", secret}),
                WordsAndNumber);
}

class WindowSealedStartTest : public testing::Test {
 protected:
  void SetUp() override { Hands().Reset(); }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
    Hands().Reset();
  }

  // The battle shown, as the command line prints it.
  static std::string Shown() { return Hands().Text("Memo3") + "\n" + Hands().Text("Memo4"); }

  // Started on these arguments: the command line's check of the same battle
  // prints its verdict, then the battle; the window shows the battle and
  // the verdict in one box.
  static void ExpectTheChecksBattle(const std::vector<std::string>& arguments) {
    THands& hands = Hands();
    hands.StartWith(arguments);
    const TRun cli = RunCli(CheckArguments(Secret));
    ASSERT_EQ(cli.Status, 0) << cli.Err;
    const std::size_t gap = cli.Out.find("\n\n");
    ASSERT_NE(gap, std::string::npos) << cli.Out;
    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes[0].Text, cli.Out.substr(0, gap));
    EXPECT_EQ(Shown(), cli.Out.substr(gap + 2));
  }
};

TEST_F(WindowSealedStartTest, ASealAndItsSecretPlayTheChecksBattleAndShowTheVerdict) {
  ExpectTheChecksBattle(CheckArguments(Secret));
}

TEST_F(WindowSealedStartTest, ASecretFileRevealsTheSameBattle) {
  THands& hands = Hands();
  const std::string folder = hands.Path(std::string(TARVELA_PICTURE_DIR) + "/sealed-start");
  const std::string file = folder + "/мастер.tarvela-secret";
  // Paths are UTF-8 here, which std::filesystem reads as such only from
  // char8_t.
  const auto path = [](const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
  };
  std::filesystem::create_directories(path(folder));
  std::ofstream(path(file), std::ios::binary)
      << tarvela::SecretFileText(tarvela::ParseSecret(Secret));
  ExpectTheChecksBattle(Joined(Joined({"--reveal", file}, Teams), WordsAndNumber));
}

// What does not check: the teams open, one warning says why, and no battle
// is played.
TEST_F(WindowSealedStartTest, ABattleThatDoesNotCheckOpensTheTeamsAndPlaysNothing) {
  THands& hands = Hands();
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Said;
  };
  std::string changed = Secret;
  changed[7] = 'b';
  const TCase cases[] = {
      {CheckArguments(changed), "Запечатанная битва не проверена и не сыграна: секрет «5d41402b"},
      {Joined(CheckArguments(Secret), {"--number", "3"}), "--number дан дважды"},
      {Joined(Joined({"--reveal", hands.Path(TARVELA_PICTURE_DIR) + "/нет-такого.tarvela-secret"},
                     Teams),
              WordsAndNumber),
       "--reveal: файл «"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Said);
    std::vector<std::string> arguments = test.Arguments;
    try {
      ParseStartOptions(arguments);
    } catch (const tarvela::TInputError& error) {
      // Refused as the program is started, before any window.
      EXPECT_NE(std::string(error.what()).find(test.Said), std::string::npos) << error.what();
      continue;
    }
    hands.Reset();
    hands.StartWith(arguments);
    const std::vector<TMessageBox> boxes = hands.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_NE(boxes[0].Text.find(test.Said), std::string::npos) << boxes[0].Text;
    EXPECT_EQ(hands.Text("Memo3"), "");
    EXPECT_NE(hands.Text("Memo1").find("Гамма & Co - вампир 3 уровня"), std::string::npos);
  }
}

// Refused as the program starts: what the window does in its seal window,
// and a seed beside a seal.
TEST_F(WindowSealedStartTest, WhatTheWindowDoesElsewhereIsRefusedAtTheStart) {
  const struct {
    std::vector<std::string> Arguments;
    std::string Said;
  } cases[] = {
      {{"--make-seal", "мастер.tarvela-secret"}, "--make-seal: окно делает печать в «Битва»"},
      {Joined(CheckArguments(Secret), {"--post", "bbcode"}), "--post: окно копирует посты"},
      {Joined(CheckArguments(Secret), {"--seed", "42"}),
       "--seed не сочетается с запечатанной битвой"},
      {Joined(Teams, {"--words", "x"}), "--words действует только в запечатанной битве"},
  };
  for (const auto& test : cases) {
    try {
      ParseStartOptions(test.Arguments);
      ADD_FAILURE() << test.Said << ": taken";
    } catch (const tarvela::TInputError& error) {
      EXPECT_NE(std::string(error.what()).find(test.Said), std::string::npos) << error.what();
    }
  }
}

}  // namespace
