// The session the windows share, played without any window: each battle
// shown under the key it started at, replays that leave the run's own
// sequence alone, and commands that name the roster file exactly while
// the teams are still the file's.

#include "app/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/shell_quote.h"
#include "engine/battle_key.h"
#include "input/input_error.h"
#include "reports/report_text.h"
#include "rosterfile/roster.h"

namespace {

using tarvela::SideAttackers;
using tarvela::SideDefenders;
using tarvela::TBattleKey;
using tarvela::TFighter;
using tarvela::TLineList;
using tarvela::TRosters;

TRosters Teams() {
  return {{TFighter("Альфа", 0, 2), TFighter("Гамма", 2, 4)}, {TFighter("Бета", 1, 3)}};
}

void Begin(TSession& session, std::uint32_t seed) {
  session.Start(seed);
  session.Battle().PlaceRosters(Teams());
}

// The log of the battle of `key` on Teams(), played on a battle of its own.
std::vector<std::string> LogOf(const TBattleKey& key) {
  tarvela::TKeyedBattle battle;
  battle.PlaceRosters(Teams());
  battle.Source().Seek(key);
  TLineList log;
  TLineList results;
  battle.SetOutputs(&log, &results);
  battle.RunBattle();
  return log.Lines;
}

TEST(Session, EachBattleIsShownUnderTheKeyItStartedAt) {
  TSession session;
  TLineList log;
  TLineList results;
  session.SetOutputs(&log, &results);
  Begin(session, 42);
  EXPECT_FALSE(session.LastBattle());
  EXPECT_THROW(session.ReplayCommand(), std::logic_error);

  session.PlayBattle();
  ASSERT_TRUE(session.LastBattle());
  EXPECT_EQ(session.LastBattle()->Key, (TBattleKey{42, 0}));
  const TBattleKey second = session.NextKey();
  EXPECT_EQ(second.Seed, 42u);
  EXPECT_GT(second.Draws, 0u);

  session.PlayBattle();
  const auto& shown = *session.LastBattle();
  EXPECT_EQ(shown.Key, second);
  // The key plays the same battle again, and what is kept of it is what the
  // window's sinks were given for this battle alone.
  EXPECT_EQ(shown.Log, LogOf(second));
  EXPECT_EQ(shown.Log, log.Lines);
  EXPECT_EQ(shown.Results, results.Lines);
  EXPECT_EQ(session.LastBattleText(), tarvela::BattleText(log.Lines, results.Lines));
  EXPECT_EQ(session.SavedBattleText(), "Битва " + second.Text() +
                                           "; сыграть её снова: " + session.ReplayCommand() + "\n" +
                                           session.LastBattleText());
}

TEST(Session, ReplayLeavesTheRunWhereItWas) {
  TSession replayed;
  TSession plain;
  Begin(replayed, 7);
  Begin(plain, 7);
  int heard = 0;
  const int listener = replayed.Listen([&heard] { ++heard; });

  replayed.PlayBattle();
  plain.PlayBattle();
  const TBattleKey next = replayed.NextKey();
  const TBattleKey other{1234, 56};
  replayed.ReplayBattle(other);
  EXPECT_EQ(replayed.NextKey(), next);
  EXPECT_EQ(replayed.LastBattle()->Key, other);
  EXPECT_EQ(replayed.LastBattle()->Log, LogOf(other));
  EXPECT_EQ(heard, 2);

  // The next battle of the run is the one it would have been.
  replayed.PlayBattle();
  plain.PlayBattle();
  EXPECT_EQ(replayed.LastBattle()->Key, plain.LastBattle()->Key);
  EXPECT_EQ(replayed.LastBattle()->Log, plain.LastBattle()->Log);
  EXPECT_EQ(heard, 3);

  replayed.StopListening(listener);
  replayed.PlayBattle();
  EXPECT_EQ(heard, 3);
}

class SessionRosterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tarvela-session-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A whole path in the test's folder, as UTF-8 and as the session keeps it.
  std::string Path(const std::string& name) const {
    const std::u8string text =
        std::filesystem::absolute(folder_ / name).lexically_normal().u8string();
    return std::string(text.begin(), text.end());
  }
  // The -r word a command names the file by.
  static std::string RosterWord(const std::string& path) {
    return "-r " + tarvela::QuoteForShell(path);
  }

  std::filesystem::path folder_;
};

TEST_F(SessionRosterFile, CommandsNameTheFileWhileTheTeamsAreItsOwn) {
  const std::string file = Path("teams.json");
  tarvela::WriteRosterFile(file, Teams());
  TSession session;
  session.Start(42);
  EXPECT_EQ(session.OpenRoster(file), Teams());
  EXPECT_EQ(session.Rosters(), Teams());
  EXPECT_EQ(session.RosterFilePath(), file);

  const std::string byFile = std::string(CliProgram) + " " + RosterWord(file);
  EXPECT_EQ(session.CliCommand(session.Rosters(), {}), byFile);
  // A battle leaves the fighters wounded and out of the fight: still the
  // file's teams.
  session.PlayBattle();
  EXPECT_EQ(session.ReplayCommand(), byFile + " --seed 42+0");
  EXPECT_EQ(session.CliCommand(session.Rosters(), "--odds 10"), byFile + " --odds 10");

  // Another fighter: every fighter by name, while the battle shown before
  // is still the file's.
  session.Battle().AddFighter(SideDefenders, TFighter("-Дельта", 1, 0));
  EXPECT_EQ(session.CliCommand(session.Rosters(), "--seed 1"),
            std::string(CliProgram) + " -a " + tarvela::QuoteForShell("Альфа:маг:2") + " -a " +
                tarvela::QuoteForShell("Гамма:вампир:4") + " -d " +
                tarvela::QuoteForShell("Бета:боец:3") + " " +
                tarvela::QuoteForShell("--defender=-Дельта:боец:ВК") + " --seed 1");
  EXPECT_EQ(session.ReplayCommand(), byFile + " --seed 42+0");

  // Saved under another name, the teams are that file's.
  const std::string saved = Path("saved.json");
  session.SaveRoster(saved);
  EXPECT_EQ(session.RosterFilePath(), saved);
  EXPECT_EQ(session.CliCommand(session.Rosters(), {}),
            std::string(CliProgram) + " " + RosterWord(saved));
}

// A file the user knows by another name than its path (in the page, the
// name it was downloaded or picked under) is named so in every command and
// proposed so for the next save, saved or opened.
TEST_F(SessionRosterFile, CommandsNameTheFileAsTheUserKnowsIt) {
  const std::string file = Path("1/teams.json");
  std::filesystem::create_directories(folder_ / "1");
  TSession session;
  session.Start(42);
  session.Battle().PlaceRosters(Teams());
  session.SaveRoster(file, "мой состав.tarvela");
  EXPECT_EQ(session.RosterFilePath(), "мой состав.tarvela");
  session.PlayBattle();
  EXPECT_EQ(session.ReplayCommand(),
            std::string(CliProgram) + " " + RosterWord("мой состав.tarvela") + " --seed 42+0");

  session.OpenRoster(file, "teams.json");
  EXPECT_EQ(session.RosterFilePath(), "teams.json");
  EXPECT_EQ(session.CliCommand(session.Rosters(), "--odds 10"),
            std::string(CliProgram) + " " + RosterWord("teams.json") + " --odds 10");
  EXPECT_EQ(
      session.SavedBattleText().find("Битва 42+0; сыграть её снова: " + std::string(CliProgram) +
                                     " " + RosterWord("teams.json") + " --seed 42+0\n"),
      0u);
}

TEST_F(SessionRosterFile, ARefusedFileChangesNothing) {
  const std::string file = Path("teams.json");
  tarvela::WriteRosterFile(file, Teams());
  const std::string bad = Path("bad.json");
  std::ofstream(folder_ / "bad.json") << R"({"attackers": [{"name": "Эпсилон"}])";

  TSession session;
  session.Start(42);
  session.OpenRoster(file);
  session.Battle().AddFighter(SideAttackers, TFighter("Зета", 0, 1));
  const TRosters before = session.Rosters();
  EXPECT_THROW(session.OpenRoster(bad), tarvela::TInputError);
  EXPECT_THROW(session.OpenRoster(Path("missing.json")), tarvela::TInputError);
  EXPECT_EQ(session.Rosters(), before);
  EXPECT_EQ(session.RosterFilePath(), file);
}

}  // namespace
