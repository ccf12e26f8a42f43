// A battle's link, written and read back: the form a link made today has
// (pinned, so that it opens the same battle in every later version), what
// forums and chats do to links and the reader mends, and what it refuses,
// always in the link's own terms and never in the command line's; and the
// link to the teams as they stand, which a page keeps in its address.

#include "commands/link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "commands/shell_quote.h"
#include "link_helpers.h"

namespace {

using link_tests::Arguments;
using link_tests::ReplacedAll;

using tarvela::TBattleKey;
using tarvela::TFighter;
using tarvela::TRosters;

TEST(BattleLinks, HoldTheTeamsTheKeyAndACheckPercentEncoded) {
  EXPECT_EQ(tarvela::Crc32("123456789"), 0xCBF43926u);  // the standard check value
  EXPECT_EQ(tarvela::Crc32(""), 0u);

  TRosters rosters;
  rosters.Attackers = {TFighter("Альфа", 0, 2), TFighter("a&b=c#d+e%f g", 2, 0)};
  rosters.Defenders = {TFighter("Бета:2", 1, 3)};
  EXPECT_EQ(tarvela::BattleLink("https://example.org/tarvela/", rosters, {42, 7}),
            "https://example.org/tarvela/"
            "#v=2&a=%D0%90%D0%BB%D1%8C%D1%84%D0%B0:%D0%BC%D0%B0%D0%B3:2"
            "&a=a%26b%3Dc%23d%2Be%25f%20g:%D0%B2%D0%B0%D0%BC%D0%BF%D0%B8%D1%80:%D0%92%D0%9A"
            "&d=%D0%91%D0%B5%D1%82%D0%B0:2:%D0%B1%D0%BE%D0%B5%D1%86:3"
            "&seed=42%2B7&k=AA7C15E5");
  EXPECT_EQ(tarvela::BattleLink("p", {}, {1, 0}), "p#v=2&seed=1%2B0&k=89302BAF");

  // Read back whole, the same teams and key; without a key, none.
  const tarvela::TLinkReading read = tarvela::ReadLink(tarvela::LinkFragment(rosters, {{42, 7}}));
  EXPECT_TRUE(read.Whole()) << read.Warning;
  EXPECT_EQ(Arguments(read.Attackers), Arguments(rosters.Attackers));
  EXPECT_EQ(Arguments(read.Defenders), Arguments(rosters.Defenders));
  EXPECT_EQ(read.Key, (TBattleKey{42, 7}));
  const tarvela::TLinkReading teams = tarvela::ReadLink(tarvela::LinkFragment(rosters, {}));
  EXPECT_TRUE(teams.Whole()) << teams.Warning;
  EXPECT_EQ(teams.Attackers.size(), 2u);
  EXPECT_FALSE(teams.Key);
}

// The link of the page's pinned battle (tests/web/link.txt), after '#'.
const std::string Link =
    "v=2&a=%D0%90%D0%BB%D1%8C%D1%84%D0%B0:%D0%BC%D0%B0%D0%B3:2"
    "&a=%D0%93%D0%B0%D0%BC%D0%BC%D0%B0%20%26%20Co:%D0%B2%D0%B0%D0%BC%D0%BF%D0%B8%D1%80:3"
    "&d=%D0%91%D0%B5%D1%82%D0%B0:%D0%B1%D0%BE%D0%B5%D1%86:3"
    "&d=%D0%94%D0%B5%D0%BB%D1%8C%D1%82%D0%B0%2B1%25:%D0%BC%D0%B0%D0%B3:2"
    "&seed=20261225%2B3&k=0EBDA3A1";
const std::vector<std::string> LinkAttackers{"Альфа:маг:2", "Гамма & Co:вампир:3"};
const std::vector<std::string> LinkDefenders{"Бета:боец:3", "Дельта+1%:маг:2"};

TEST(BattleLinks, WhatForumsDoToALinkIsMended) {
  struct TCase {
    std::string Fragment;
    std::vector<std::string> Attackers = LinkAttackers;
    std::vector<std::string> Defenders = LinkDefenders;
    std::optional<TBattleKey> Key = TBattleKey{20261225, 3};
  };
  const TCase cases[] = {
      {"#" + Link},
      // '&' written into a page as HTML, once, twice, with its ';'
      // percent-encoded, or by its number.
      {ReplacedAll(Link, "&", "&amp;")},
      {ReplacedAll(Link, "&", "&amp;amp;")},
      {ReplacedAll(Link, "&", "&amp%3B")},
      {ReplacedAll(Link, "&", "&#38;")},
      // What a sentence glues after a link, as a browser hands it over.
      {Link + "."},
      {Link + ")."},
      {Link + "!"},
      {Link + ","},
      {Link + "%22"},
      {Link + "%C2%BB"},
      {Link + "%E2%80%A6"},
      {Link + "%E2%80%9D%20"},
      {ReplacedAll(Link, "&", "&amp;") + "."},
      // Escapes in small letters, or the letters themselves, as a page
      // shows a link: the check counts the bytes.
      {ReplacedAll(ReplacedAll(Link, "%D0%", "%d0%"), "%2B", "%2b")},
      {ReplacedAll(ReplacedAll(Link, "%D0%90%D0%BB%D1%8C%D1%84%D0%B0", "Альфа"), "%2B", "+")},
      // A link made before the check, as it was; the class and the level
      // in any case or in Latin look-alikes, as the window's fields take
      // them, and glued marks after them.
      {"a=x:%D0%9C%D0%90%D0%93:1&a=y:%D0%9C%D0%B0%D0%B3:%D0%B2%D0%BA&d=z:FIGHTER:BK"
       "&d=w:BAM%D0%9F%D0%98P:7&seed=5%2B2",
       {"x:маг:1", "y:маг:ВК"},
       {"z:боец:ВК", "w:вампир:7"},
       TBattleKey{5, 2}},
      {"a=x:mage:1&amp;d=y:Vampire:2).", {"x:маг:1"}, {"y:вампир:2"}, std::nullopt},
      {"seed=42", {}, {}, TBattleKey{42, 0}},
      {"seed=42%2B7%C2%BB", {}, {}, TBattleKey{42, 7}},
      {"", {}, {}, std::nullopt},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Fragment);
    const tarvela::TLinkReading read = tarvela::ReadLink(test.Fragment);
    EXPECT_TRUE(read.Whole()) << read.Warning;
    EXPECT_EQ(Arguments(read.Attackers), test.Attackers);
    EXPECT_EQ(Arguments(read.Defenders), test.Defenders);
    EXPECT_EQ(read.Key, test.Key);
  }
}

// Cut, changed or not a battle's link: what could be read, and one warning
// that says what was wrong in the link's terms and what to do.
TEST(BattleLinks, WhatCannotBeReadIsSaidInTheLinksTerms) {
  const std::string many = [] {
    std::string text;
    for (int i = 0; i < 201; ++i) text += "a=%D0%91:%D0%B1%D0%BE%D0%B5%D1%86:1&";
    return text + "seed=1";
  }();
  struct TCase {
    std::string Fragment;
    std::size_t Attackers;
    std::size_t Defenders;
    std::optional<TBattleKey> Key;
    std::vector<std::string> Said;
  };
  const TCase cases[] = {
      // Cut inside the seed, before the defenders, inside the check; one
      // figure changed. The key of such a link is not to be trusted.
      {Link.substr(0, Link.find("%2B3")),
       2,
       2,
       std::nullopt,
       {"Ссылка оборвана", "Открыто то, что удалось прочитать: 2 атакующих и 2 защищающихся.",
        "Попросите прислать ссылку ещё раз"}},
      {Link.substr(0, Link.find("&d=")), 2, 0, std::nullopt, {"Ссылка оборвана", "2 атакующих."}},
      {Link.substr(0, Link.size() - 3) + ".", 2, 2, std::nullopt, {"Ссылка оборвана"}},
      {ReplacedAll(Link, "%2B3", "%2B4"), 2, 2, std::nullopt, {"Ссылка повреждена"}},
      {ReplacedAll(Link, ":3&d", ":2&d"), 2, 2, std::nullopt, {"Ссылка повреждена"}},
      // A link made before the check, with a fighter the command line
      // refuses: the others and the key are opened.
      {"a=x:%D0%BC%D0%B0%D0%B3%D0%B3:1&a=y:mage:1&d=z:mage:1&seed=1",
       1,
       1,
       TBattleKey{1, 0},
       {"Ссылку удалось прочитать не целиком.",
        "1-й атакующий, «x:магг:1»: неизвестный класс «магг»; ожидается маг, боец или вампир",
        "1 атакующий, 1 защищающийся и ключ битвы 1+0. Битва не сыграна: «НАЧАТЬ» сыграет",
        "соберите команды на листе «Состав»"}},
      {"d=%FF:vk:1",
       0,
       0,
       std::nullopt,
       {"1-й защищающийся, «\\xFF:vk:1»: имя «\\xFF» не в кодировке UTF-8.",
        "Прочитать из неё ничего не удалось: команды пусты."}},
      {"a=%D0%93%D0%B0%D0%BC",
       0,
       0,
       std::nullopt,
       {"1-й атакующий, «Гам»: ожидается ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {"a=x:mage:8", 0, 0, std::nullopt, {"неизвестный уровень «8»"}},
      {"seed=abc&a=x:mage:1", 1, 0, std::nullopt, {"Ключ битвы: «abc» — не число"}},
      {"seed=1&seed=2", 0, 0, TBattleKey{1, 0}, {"Ключ битвы дан дважды, второй раз «2»"}},
      // Nothing but fighters and a key: never a file, an option or
      // anything else.
      {"-=/dev/tty",
       0,
       0,
       std::nullopt,
       {"Часть «-=/dev/tty» — не из ссылки на битву: в ней бывают только a=…"}},
      {"--=/dev/tty&a=x:mage:1", 1, 0, std::nullopt, {"Часть «--=/dev/tty»"}},
      {"roster.json", 0, 0, std::nullopt, {"Часть «roster.json»"}},
      {"--seed=42", 0, 0, std::nullopt, {"Часть «--seed=42»"}},
      {"attacker=x:mage:1", 0, 0, std::nullopt, {"Часть «attacker=x:mage:1»"}},
      {"v=3&seed=1", 0, 0, TBattleKey{1, 0}, {"Часть «v=3»"}},
      // More than a side holds: the first 200.
      {many,
       200,
       0,
       TBattleKey{1, 0},
       {"В ссылке 201 атакующий, а в команде помещается не больше 200; открыты первые 200."}},
      // Many faults: the first five, and how many more.
      {"x&x&x&x&x&x&x&a=y:mage:1", 1, 0, std::nullopt, {"…и ещё 2."}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Fragment.substr(0, 80));
    const tarvela::TLinkReading read = tarvela::ReadLink(test.Fragment);
    EXPECT_FALSE(read.Whole());
    EXPECT_EQ(read.Attackers.size(), test.Attackers);
    EXPECT_EQ(read.Defenders.size(), test.Defenders);
    EXPECT_EQ(read.Key, test.Key);
    for (const std::string& part : test.Said) {
      EXPECT_NE(read.Warning.find(part), std::string::npos) << read.Warning << "\nwants: " << part;
    }
    for (const char* option : {"--attacker", "--defender", "--seed:", "параметр", "tarvela-"}) {
      EXPECT_EQ(read.Warning.find(option), std::string::npos) << read.Warning;
    }
  }
}

TEST(BattleLinks, ALinkToTheTeamsAsTheyStandHasTheKeyOfTheirBattle) {
  TSession session;
  session.Start(42);
  EXPECT_EQ(session.TeamsLink(), "");
  session.Battle().PlaceRosters({{TFighter("Альфа", 0, 2)}, {TFighter("Бета", 1, 3)}});
  const std::string teams = session.TeamsLink();
  EXPECT_EQ(teams, tarvela::LinkFragment(session.Rosters(), std::nullopt));
  session.PlayBattle();
  EXPECT_EQ(session.TeamsLink(), tarvela::LinkFragment(session.Rosters(), TBattleKey{42, 0}));
  // Changed after the battle: the teams alone.
  session.Battle().AddFighter(tarvela::SideDefenders, TFighter("Гамма", 2, 7));
  EXPECT_EQ(session.TeamsLink(), tarvela::LinkFragment(session.Rosters(), std::nullopt));
  session.Battle().ClearSide(tarvela::SideAttackers);
  session.Battle().ClearSide(tarvela::SideDefenders);
  EXPECT_EQ(session.TeamsLink(), "");
}

}  // namespace
