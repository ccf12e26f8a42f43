// Where a desktop build's battle links point. Built without a site's
// address (the default), the window has no «Ссылка на битву» and the
// replay window says it has no address; the program built with one
// (window_site_tests, TARVELA_SITE_URL) copies from «Правка» the link the
// page itself makes for the same teams and battle, at that address, and
// the replay window shows it. The page's test opens that pinned link and
// plays the pinned battle (tests/web/link.txt, link_battle.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "commands/link.h"
#include "hands.h"

namespace {

#ifdef TARVELA_SITE_URL
constexpr std::string_view Site = TARVELA_SITE_URL;
#else
constexpr std::string_view Site;
#endif

std::string Pinned(const char* name) {
  std::ifstream file(Hands().Path(std::string(TARVELA_LINK_DIR) + "/" + name), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(WindowSiteAddress, LinksPointToTheBuildsSite) {
  THands& hands = Hands();
  hands.Reset();
  hands.StartWith({"-a", "Альфа:маг:2", "-a", "Гамма & Co:вампир:3", "-d", "Бета:боец:3", "-d",
                   "Дельта+1%:маг:2", "--seed", "20261225+3"});
  EXPECT_EQ(hands.Text("Memo3") + "\n" + hands.Text("Memo4"), Pinned("link_battle.txt"));

  const std::vector<std::string> bar = hands.MenuBar();
  const bool hasItem = std::find(bar.begin(), bar.end(), "  &Ссылка на битву ") != bar.end();
  std::string fragment = Pinned("link.txt");
  fragment.erase(fragment.find_last_not_of('\n') + 1);
  hands.Choose("ReplayItem");
  ASSERT_TRUE(hands.Visible("ReplayForm"));
  if (Site.empty()) {
    EXPECT_FALSE(hasItem);
    EXPECT_EQ(hands.Text("LinkEdit"), "нет: у этой сборки нет адреса сайта");
    EXPECT_FALSE(hands.Enabled("CopyLinkButton"));
  } else {
    EXPECT_TRUE(hasItem);
    const std::string link = std::string(Site) + fragment;
    EXPECT_EQ(hands.Text("LinkEdit"), link);
    EXPECT_TRUE(hands.Enabled("CopyLinkButton"));
    hands.SetClipboard("прежнее");
    hands.Choose("CopyLinkItem");
    EXPECT_EQ(hands.Clipboard(), link);
  }
  hands.Close("ReplayForm");
  EXPECT_TRUE(hands.TakeBoxes().empty());
}

// A link is copied whole however long it is: 200 fighters a side, each
// named with 199 letters of four bytes, make the longest link there is,
// near a million characters, far past what a line field keeps unless told
// otherwise, and within what browsers take in an address (2 MB in Chromium,
// 1 MB in Firefox).
TEST(WindowSiteAddress, TheLongestLinkIsCopiedWhole) {
  if (Site.empty()) GTEST_SKIP() << "a build without a site's address makes no links";
  THands& hands = Hands();
  hands.Reset();
  std::string name;
  for (int i = 0; i < 199; ++i) name += "𝔄";
  std::vector<std::string> arguments;
  for (int i = 0; i < 200; ++i) {
    arguments.insert(arguments.end(), {"-a", name + ":вампир:ВК", "-d", name + ":вампир:7"});
  }
  arguments.insert(arguments.end(), {"--seed", "9+4"});
  hands.StartWith(arguments);
  const std::string link = tarvela::BattleLink(Site, hands.Teams(), {9, 4});
  EXPECT_GT(link.size(), 900'000u);
  EXPECT_LT(link.size(), 1'000'000u);

  hands.Choose("ReplayItem");
  ASSERT_TRUE(hands.Visible("ReplayForm"));
  EXPECT_EQ(hands.Text("LinkEdit"), link);
  hands.SetClipboard("прежнее");
  hands.Click("CopyLinkButton");
  EXPECT_EQ(hands.Clipboard(), link);
  hands.Close("ReplayForm");
  hands.SetClipboard("прежнее");
  hands.Choose("CopyLinkItem");
  EXPECT_EQ(hands.Clipboard(), link);
  EXPECT_TRUE(hands.TakeBoxes().empty());
}

}  // namespace
