// A whole battle through "НАЧАТЬ": with the seed fixed, the window's log
// and report are line for line what the command line prints for the same
// seed and teams. Afterwards each tab sheet is pictured for a person to
// look at.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/fighter.h"
#include "hands.h"

namespace {

using TLines = std::vector<std::string>;

// Plays each case twice, once by typing its teams into the window and starting the battle there,
// once through RunCli with the same seed and fighters, and takes the command line's JSON as the
// expected text. PlayInWindow adds to whatever teams the window holds, so a Reset has to come
// before it: SetUp does the first, and the comparing test repeats it for each case. TearDown then
// fails a test that left a message box behind, quoting the first one's text.
class WindowBattleTest : public testing::Test {
 protected:
  void SetUp() override { Hands().Reset(); }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
  }
};

// Each fighter is one "name:class:level" string, given unchanged both to Enter and to the command
// line, so the two sides cannot drift apart.
struct TBattleCase {
  const char* Label;
  std::uint32_t Seed;
  TLines Attackers, Defenders;
};

// The level index steps by 5 through 8 entries: fighters 1 to 4 get "ВК", "5", "2", "7". As 5 and
// 8 share no factor, eight fighters in a row cover all eight levels.
TLines Crowd(const std::string& name, int count) {
  static const char* const levels[] = {"ВК", "1", "2", "3", "4", "5", "6", "7"};
  TLines fighters;
  for (int i = 0; i < count; ++i) {
    fighters.push_back(name + " " + std::to_string(i + 1) + ":" +
                       std::string(tarvela::ClassNames[i % tarvela::ClassCount]) + ":" +
                       levels[(i * 5) % 8]);
  }
  return fighters;
}

void PlayInWindow(const TBattleCase& battle) {
  for (const std::string& fighter : battle.Attackers) Enter(fighter, true);
  for (const std::string& fighter : battle.Defenders) Enter(fighter, false);
  // Set before the start button is clicked, since the key decides which battle is played.
  Hands().SeekRun({battle.Seed, 0});
  Hands().Click("TabSheet2");
  Hands().Click("Button6");
}

const TBattleCase ThreeAgainstThree{"three against three",
                                    20240601,
                                    {"Альфа:маг:ВК", "Бета:боец:3", "Гамма:вампир:7"},
                                    {"Дельта:вампир:1", "Эпсилон:маг:5", "Зета:боец:2"}};

TEST_F(WindowBattleTest, BattleMatchesTheCommandLine) {
  // The cases reach for the edges: an empty team, an empty name, a name with its own colon, and
  // seeds 0 and 4294967295, the largest 32 bits hold.
  const TBattleCase cases[] = {
      ThreeAgainstThree,
      {"no attackers", 7, {}, {"Дельта:маг:4"}},
      {"empty name, colon in a name",
       0,
       {":вампир:ВК", "Сэр: Ланс:боец:1"},
       {"Ива:маг:2", "Ясень:маг:2"}},
      {"two crowds", 4294967295u, Crowd("Волк", 24), Crowd("Ворон", 24)},
  };
  THands& hands = Hands();
  for (const TBattleCase& battle : cases) {
    SCOPED_TRACE(battle.Label);
    hands.Reset();
    PlayInWindow(battle);

    std::vector<std::string> arguments{"--json", "-s", std::to_string(battle.Seed)};
    for (const std::string& fighter : battle.Attackers)
      arguments.insert(arguments.end(), {"-a", fighter});
    for (const std::string& fighter : battle.Defenders)
      arguments.insert(arguments.end(), {"-d", fighter});
    const TRun cli = RunCli(arguments);
    // Stops here on a failed run, because parsing output that is no JSON would throw and hide the
    // program's own error text.
    ASSERT_EQ(cli.Status, 0) << cli.Err;
    const auto json = nlohmann::json::parse(cli.Out);

    EXPECT_EQ(Lines("Memo3"), json["log"].get<TLines>());
    const TLines results = Lines("Memo4");
    EXPECT_EQ(results, json["results"].get<TLines>());
    // Five lines besides one for each fighter, so 11 for three against three. It asserts because
    // results[0] is read next.
    ASSERT_EQ(results.size(), 5 + battle.Attackers.size() + battle.Defenders.size());
    EXPECT_EQ(results[0],
              json["winner"] == "defenders" ? "Победили Защищающиеся " : "Победили Атакующие ");
    // The battle leaves the rosters' lists alone and "Битва" in front.
    EXPECT_EQ(Lines("Memo1").size(), battle.Attackers.size());
    EXPECT_EQ(hands.SheetInFront(), "TabSheet2");
    EXPECT_TRUE(hands.Visible("TabSheet2"));
    EXPECT_FALSE(hands.Visible("TabSheet3"));
    // Both boxes open at their first line, the caret before it, however
    // long the battle was.
    hands.Click("TabSheet3");
    for (const char* memo : {"Memo3", "Memo4"}) {
      EXPECT_EQ(hands.TopLine(memo), 0) << memo;
      EXPECT_EQ(hands.Selection(memo), std::make_pair(0, 0)) << memo;
    }
  }
}

// Checks only that the PNG files get written; what they show is left to the eye.
TEST_F(WindowBattleTest, PicturesOfTheTabSheets) {
  PlayInWindow(ThreeAgainstThree);
  for (const char* sheet : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
    Hands().Click(sheet);
    const std::string file = std::string("window-") + sheet + ".png";
    EXPECT_TRUE(Hands().Picture("Form1", file)) << file;
  }
  Hands().Click("TabSheet1");
}

}  // namespace
