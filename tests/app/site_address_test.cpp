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

}  // namespace
