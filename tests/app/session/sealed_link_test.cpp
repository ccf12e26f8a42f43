// A sealed battle's link: its form pinned (the same link checks and plays
// the same battle in every later version), what forums do to it mended as
// for any link, and every way it can fail to check, each with one warning
// that says what did not check, no key and no sealed battle; and the
// session's sealed battle, played from its seed and linked as sealed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "commands/link.h"
#include "commands/shell_quote.h"
#include "input/input_error.h"
#include "link_helpers.h"
#include "seal/sealed_seed.h"

namespace {

using link_tests::Arguments;
using link_tests::ReplacedAll;

using tarvela::TBattleKey;
using tarvela::TFighter;
using tarvela::TSealedBattle;

// The link with its check made again over what it holds now, as someone
// who changed it on purpose would make it.
std::string Rechecked(const std::string& fragment) {
  const std::string body = fragment.substr(0, fragment.rfind("&k="));
  char check[9];
  std::snprintf(check, sizeof check, "%08X", static_cast<unsigned>(tarvela::Crc32(body)));
  return body + "&k=" + check;
}

const std::string SecretDigits = "5d41402abc4b2a76b9719d911017c5920123456789abcdef0fedcba987654321";
const std::string OtherSecretDigits =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The battle of the page's sealed link (tests/web/sealed_link.txt).
TSealedBattle Pinned() {
  TSealedBattle battle;
  battle.Secrets = {tarvela::ParseSecret(SecretDigits)};
  battle.Seals = {tarvela::SealOf(battle.Secrets[0])};
  battle.Rosters.Attackers = {TFighter("Альфа", 0, 2), TFighter("Гамма & Co", 2, 3)};
  battle.Rosters.Defenders = {TFighter("Бета", 1, 3), TFighter("Дельта+1%", 0, 2)};
  battle.Words = "пост #17 & слово «ветер»";
  battle.Number = 2;
  return battle;
}

// Its link after '#', and the seed its secret reveals.
const std::string Link =
    "v=2&a=%D0%90%D0%BB%D1%8C%D1%84%D0%B0:%D0%BC%D0%B0%D0%B3:2"
    "&a=%D0%93%D0%B0%D0%BC%D0%BC%D0%B0%20%26%20Co:%D0%B2%D0%B0%D0%BC%D0%BF%D0%B8%D1%80:3"
    "&d=%D0%91%D0%B5%D1%82%D0%B0:%D0%B1%D0%BE%D0%B5%D1%86:3"
    "&d=%D0%94%D0%B5%D0%BB%D1%8C%D1%82%D0%B0%2B1%25:%D0%BC%D0%B0%D0%B3:2"
    "&seal=91a9e9fc6fcde0250c5bb5000710db58d0d9c4ba90cee09658a8e117c9921b58&secret="
    "5d41402abc4b2a76b9719d911017c5920123456789abcdef0fedcba987654321"
    "&words=%D0%BF%D0%BE%D1%81%D1%82%20%2317%20%26%20%D1%81%D0%BB%D0%BE%D0%B2%D0%BE%20%C2%AB"
    "%D0%B2%D0%B5%D1%82%D0%B5%D1%80%C2%BB&n=2&k=7EF9710D";
constexpr std::uint32_t PinnedSeed = 2317036806;

void ExpectPinned(const tarvela::TLinkReading& read) {
  ASSERT_TRUE(read.Whole()) << read.Warning;
  ASSERT_TRUE(read.Sealed);
  const TSealedBattle pinned = Pinned();
  EXPECT_EQ(read.Sealed->Seals, pinned.Seals);
  EXPECT_EQ(read.Sealed->Secrets, pinned.Secrets);
  EXPECT_EQ(read.Sealed->Words, pinned.Words);
  EXPECT_EQ(read.Sealed->Number, pinned.Number);
  EXPECT_EQ(Arguments(read.Sealed->Rosters.Attackers), Arguments(pinned.Rosters.Attackers));
  EXPECT_EQ(Arguments(read.Sealed->Rosters.Defenders), Arguments(pinned.Rosters.Defenders));
  EXPECT_EQ(Arguments(read.Attackers), Arguments(pinned.Rosters.Attackers));
  EXPECT_EQ(Arguments(read.Defenders), Arguments(pinned.Rosters.Defenders));
  EXPECT_EQ(read.Key, (TBattleKey{PinnedSeed, 0}));
}

TEST(SealedLinks, HoldTheSealTheSecretTheWordsAndTheNumberAndNoKey) {
  EXPECT_EQ(tarvela::LinkFragment(Pinned()), Link);
  EXPECT_EQ(tarvela::RevealedSeed(Pinned()), PinnedSeed);
  EXPECT_EQ(tarvela::BattleLink("https://example.org/", Pinned()), "https://example.org/#" + Link);

  // Two sealers: both seals, then both secrets, in the order posted; the
  // words may be empty.
  TSealedBattle two = Pinned();
  two.Secrets.push_back(tarvela::ParseSecret(OtherSecretDigits));
  two.Seals.push_back(tarvela::SealOf(two.Secrets[1]));
  two.Words.clear();
  two.Number = 1;
  const std::string link = tarvela::LinkFragment(two);
  EXPECT_NE(
      link.find("&seal=" + two.Seals[0].Digits() + "&seal=" + two.Seals[1].Digits() +
                "&secret=" + SecretDigits + "&secret=" + OtherSecretDigits + "&words=&n=1&k="),
      std::string::npos)
      << link;
  const tarvela::TLinkReading read = tarvela::ReadLink(link);
  ASSERT_TRUE(read.Sealed) << read.Warning;
  EXPECT_EQ(read.Sealed->Seals, two.Seals);
  EXPECT_EQ(read.Sealed->Secrets, two.Secrets);
  EXPECT_EQ(read.Key, (TBattleKey{tarvela::RevealedSeed(two), 0}));
}

TEST(SealedLinks, WhatForumsDoToALinkIsMended) {
  const std::string cases[] = {
      "#" + Link,
      ReplacedAll(Link, "&", "&amp;"),
      ReplacedAll(Link, "&", "&amp;amp;") + ").",
      ReplacedAll(Link, "&", "&#38;"),
      Link + ".",
      Link + "%C2%BB",
      Link + "%E2%80%9D%20",
      // The words' letters as a page shows them, and escapes in small
      // letters: the check counts the bytes.
      ReplacedAll(ReplacedAll(Link, "%D0%B2%D0%B5%D1%82%D0%B5%D1%80", "ветер"), "%D0%", "%d0%"),
  };
  for (const std::string& fragment : cases) {
    SCOPED_TRACE(fragment.substr(fragment.size() - 40));
    ExpectPinned(tarvela::ReadLink(fragment));
  }
}

// Every way a sealed link fails to check: its teams opened, no key, no
// sealed battle, and one warning that says what did not check.
TEST(SealedLinks, ALinkThatDoesNotCheckOpensTheTeamsAndPlaysNothing) {
  const auto changedSecret = ReplacedAll(Link, "5d41402a", "5d41402b");
  const std::string otherSeal = tarvela::SealOf(tarvela::ParseSecret(OtherSecretDigits)).Digits();
  const std::string sealed = tarvela::SealOf(tarvela::ParseSecret(SecretDigits)).Digits();
  struct TCase {
    std::string Fragment;
    std::size_t Attackers;
    std::vector<std::string> Said;
  };
  const TCase cases[] = {
      // One character of the secret changed on the way, or on purpose with
      // the check made again: either way it is not the sealed one.
      {changedSecret, 2, {"Ссылка повреждена", "Проверка не пройдена: секрет «5d41402b"}},
      {Rechecked(changedSecret),
       2,
       {"Запечатанную битву по ссылке проверить не удалось.",
        "Проверка не пройдена: секрет «5d41402b", "не подходит к печати"}},
      // Another seal; a word changed (the secret still fits its seal, the
      // check does not).
      {Rechecked(ReplacedAll(Link, sealed, otherSeal)), 2, {"не подходит к печати"}},
      {ReplacedAll(Link, "%D1%81%D0%BB%D0%BE%D0%B2%D0%BE", "%D1%81%D0%BB%D0%BE%D0%B2%D0%B0"),
       2,
       {"Ссылка повреждена"}},
      // Cut inside the secret, and before the words.
      {Link.substr(0, Link.find("&secret=") + 20),
       2,
       {"Ссылка оборвана", "все ли бойцы, печать, секрет и слова дошли целыми",
        "Секрет: «5d41402abc4b» — не секрет: шестнадцатеричных цифр в нём 12"}},
      {Link.substr(0, Link.find("&words=")), 2, {"Ссылка оборвана"}},
      // Pieces refused or missing.
      {Rechecked(ReplacedAll(Link, sealed, "xyz")), 2, {"Печать: «xyz» — не печать"}},
      {Rechecked(ReplacedAll(Link, "&secret=" + SecretDigits, "")),
       2,
       {"нет секрета (secret=…): печать ещё не раскрыта"}},
      {Rechecked(ReplacedAll(Link, "&n=2", "&n=0")), 2, {"Номер битвы под печатью: «0»"}},
      {Rechecked(ReplacedAll(Link, "&n=2", "")), 2, {"нет номера битвы под печатью (n=…)"}},
      {Rechecked(ReplacedAll(Link, "&n=2", "&n=2&seed=5")),
       2,
       {"Ключ битвы (seed=…) в ссылке запечатанной битвы лишний"}},
      {Rechecked(ReplacedAll(Link, "&words=", "&words=%0A")),
       2,
       {"Проверка не пройдена: в словах", "U+000A"}},
      {Rechecked(
           ReplacedAll(Link, "&secret=", "&seal=" + otherSeal + "&seal=" + otherSeal + "&secret=")),
       2,
       {"Печатей в ссылке 3, а у битвы их одна или две."}},
      {"secret=" + SecretDigits + "&words=x&n=1", 0, {"нет печати (seal=…)", "команды пусты"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Fragment.substr(test.Fragment.find("&seal=") + 1));
    const tarvela::TLinkReading read = tarvela::ReadLink(test.Fragment);
    EXPECT_FALSE(read.Whole());
    EXPECT_FALSE(read.Sealed);
    EXPECT_FALSE(read.Key);
    EXPECT_EQ(read.Attackers.size(), test.Attackers);
    for (const std::string& part : test.Said) {
      EXPECT_NE(read.Warning.find(part), std::string::npos) << read.Warning << "\nwants: " << part;
    }
    if (test.Attackers > 0) {
      EXPECT_NE(read.Warning.find("2 атакующих и 2 защищающихся. Битва не сыграна: запечатанной "
                                  "может быть только битва с проверенной печатью."),
                std::string::npos)
          << read.Warning;
    }
    for (const char* option : {"--seal", "--secret", "--words", "параметр", "tarvela-"}) {
      EXPECT_EQ(read.Warning.find(option), std::string::npos) << read.Warning;
    }
  }
}

// The session plays a sealed battle from the seed it reveals, as the
// run's next or as a replay, and links it as sealed while its teams stand.
TEST(SealedLinks, TheSessionPlaysTheRevealedSeedsBattleAndLinksItAsSealed) {
  TSession session;
  session.Start(7);
  session.Battle().PlaceRosters(Pinned().Rosters);

  TSealedBattle wrong = Pinned();
  wrong.Secrets = {tarvela::ParseSecret(OtherSecretDigits)};
  EXPECT_THROW(session.PlaySealedBattle(wrong), tarvela::TInputError);
  EXPECT_FALSE(session.LastBattle());

  const std::vector<std::string> verdict = session.PlaySealedBattle(Pinned());
  EXPECT_EQ(verdict, tarvela::VerdictLines(Pinned(), PinnedSeed));
  ASSERT_TRUE(session.LastBattle());
  EXPECT_EQ(session.LastBattle()->Key, (TBattleKey{PinnedSeed, 0}));
  EXPECT_TRUE(session.LastBattle()->Sealed);
  EXPECT_EQ(session.LastBattleLink("p"), "p#" + Link);
  EXPECT_EQ(session.TeamsLink(), Link);
  const std::string sealedText = session.LastBattleText();

  // The same battle as its seed's replay; the run goes on after it.
  session.ReplayBattle({PinnedSeed, 0});
  EXPECT_EQ(session.LastBattleText(), sealedText);
  EXPECT_FALSE(session.LastBattle()->Sealed);
  session.PlaySealedBattle(Pinned());
  const tarvela::TBattleKey next = session.NextKey();
  EXPECT_EQ(next.Seed, PinnedSeed);
  EXPECT_GT(next.Draws, 0u);
  session.PlayBattle();
  EXPECT_FALSE(session.LastBattle()->Sealed);
  EXPECT_EQ(session.TeamsLink(), tarvela::LinkFragment(session.Rosters(), next));

  // As a replay, the same battle, linked as sealed, with the run left
  // where it was.
  const tarvela::TBattleKey before = session.NextKey();
  EXPECT_EQ(session.ReplaySealedBattle(Pinned()), verdict);
  EXPECT_EQ(session.LastBattleText(), sealedText);
  EXPECT_EQ(session.TeamsLink(), Link);
  EXPECT_EQ(session.NextKey(), before);
  EXPECT_THROW(session.ReplaySealedBattle(wrong), tarvela::TInputError);
  EXPECT_EQ(session.TeamsLink(), Link);
}

}  // namespace
