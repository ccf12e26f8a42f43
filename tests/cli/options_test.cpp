// Parsing of the command line: NAME:CLASS:LEVEL, the seed, the options and
// how their refusals are worded.

#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_error.h"
#include "messages.h"
#include "rosterfile/roster.h"
#include "shared/helpers.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::Repeat;
using testing::IsRussianLine;

// Runs `parse` expecting a TInputError and returns its message.
template <class TParse>
std::string Refusal(TParse parse) {
  // Just TInputError counts as a refusal. An exception of another type passes through the helper,
  // and gtest reports it as a failure of the test.
  try {
    parse();
  } catch (const TInputError& error) {
    return error.what();
  }
  // Reached when `parse` returned without throwing. The failure is not fatal, because gtest's
  // fatal macros need a function that returns void. The caller goes on with an empty message, so
  // its searches for fragments fail too.
  ADD_FAILURE() << "accepted";
  return {};
}

TEST(RefusalInABox, BeginsWithACapital) {
  // The Cyrillic cases sit where the UTF-8 bytes change differently. "п" (D0 BF) keeps its first
  // byte as "П" (D0 9F), but "р" (D1 80) becomes "Р" (D0 A0), and "ё" (D1 91) lies outside the run
  // from "а" to "я". Text that begins with a quote, a dash or a capital stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"файл «а»: нет", "Файл «а»: нет"},
      {"пусто", "Пусто"},
      {"рано", "Рано"},
      {"ярко", "Ярко"},
      {"ёж", "Ёж"},
      {"abc", "Abc"},
      {"«x» — не ключ", "«x» — не ключ"},
      {"--seed: «a»", "--seed: «a»"},
      {"Уже", "Уже"},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(tarvela::AsSentence(message), shown);
}

// The upper bound is 2^32 - 1. One more would wrap to 0 in 32 bits, and the long run of nines
// overflows even 64 bits, so both must be refused rather than cut down. Leading zeros are allowed.
TEST(SeedOption, TakesTheWholeUnsigned32BitRangeAndNothingElse) {
  EXPECT_EQ(ParseSeed("0"), 0u);
  EXPECT_EQ(ParseSeed("42"), 42u);
  EXPECT_EQ(ParseSeed("007"), 7u);
  EXPECT_EQ(ParseSeed("4294967295"), 4294967295u);
  // Each literal becomes a std::string here, which the concatenation with the quotes below needs.
  for (const std::string bad : {"", "-1", "+1", " 1", "1 ", "1e3", "0x10", "abc", "4294967296",
                                "99999999999999999999999999"}) {
    SCOPED_TRACE(bad);
    const std::string message = Refusal([&] { ParseSeed(bad); });
    EXPECT_NE(message.find("«" + bad + "»"), std::string::npos) << message;
    EXPECT_NE(message.find("от 0 до 4294967295"), std::string::npos) << message;
  }
}

TEST(Options, KeepsTheFightersInOrderAndReadsEveryOption) {
  const TOptions options =
      ParseOptions({"-a", "А1:маг:1", "--defender", "Д1:боец:2", "--attacker=А2:маг:ВК",
                    "-dД2:вампир:3", "-r", "team.json", "--seed", "4294967295", "--json"});
  const auto texts = [](const std::vector<TFighterArg>& args) {
    std::vector<std::string> list;
    for (const TFighterArg& arg : args) list.push_back(arg.Text);
    return list;
  };
  EXPECT_EQ(texts(options.Attackers), (std::vector<std::string>{"А1:маг:1", "А2:маг:ВК"}));
  EXPECT_EQ(texts(options.Defenders), (std::vector<std::string>{"Д1:боец:2", "Д2:вампир:3"}));
  EXPECT_EQ(options.Attackers[1].Fighter, TFighter("А2", 0, 0));
  EXPECT_EQ(options.RosterFile, "team.json");
  EXPECT_EQ(options.Seed, (TBattleKey{4294967295u, 0}));
  EXPECT_TRUE(options.Json);
  EXPECT_FALSE(options.Help);

  const TOptions none = ParseOptions({});
  EXPECT_TRUE(none.Attackers.empty());
  EXPECT_FALSE(none.RosterFile.has_value());
  EXPECT_FALSE(none.Seed.has_value());
  EXPECT_FALSE(none.Json);

  // The help and the version are answered whatever words the program
  // does not know come with them.
  EXPECT_TRUE(ParseOptions({"-h"}).Help);
  EXPECT_TRUE(ParseOptions({"-a", "А:маг:1", "--help"}).Help);
  EXPECT_TRUE(ParseOptions({"--frob", "stray", "-hx", "--help=yes"}).Help);
  EXPECT_TRUE(ParseOptions({"--version"}).Version);
  EXPECT_TRUE(ParseOptions({"-h", "--version=0"}).Version);
}

TEST(Options, RefusalsAreInRussianAndNameTheOptionOrValue) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"-a"}, {"--attacker", "нет значения", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {{"-d", "--json"}, {"--defender", "«--json»", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {{"--seed"}, {"--seed", "нет значения", "от 0 до 4294967295"}},
      {{"--seed="}, {"--seed", "нет значения"}},
      {{"-r"}, {"--roster", "нет значения"}},
      {{"-s", "1", "-s", "2"}, {"--seed", "только один раз"}},
      {{"-r", "a.json", "-r", "b.json"}, {"--roster", "только один раз"}},
      {{"-s", "x"}, {"--seed", "«x»", "от 0 до 4294967295"}},
      {{"-s", "4294967296"}, {"--seed", "«4294967296»"}},
      {{"-a", "Альфа:маг:9"}, {"--attacker", "«Альфа:маг:9»", "уровень «9»"}},
      {{"-d", "Бета:воин:1"}, {"--defender", "класс «воин»"}},
      // The strict reader: the window's class field takes MAGE, -a does not.
      {{"-a", "A:MAGE:2"}, {"--attacker", "класс «MAGE»", "маг, боец или вампир"}},
      {{"--frob"}, {"неизвестный параметр «--frob»", "-a, -d"}},
      {{"-x"}, {"неизвестный параметр «-x»"}},
      {{"--se", "5"}, {"неизвестный параметр «--se»"}},
      {{"stray"}, {"лишний аргумент «stray»"}},
      {{"-a", "А:маг:1", "Б:маг:2"}, {"лишний аргумент «Б:маг:2»"}},
      {{"-aБ:маг:2", "-sx"}, {"--seed", "«x»"}},
      // A known option given wrongly is refused with the help asked for.
      {{"-a", "Б:воин:1", "-h"}, {"--attacker", "класс «воин»"}},
      {{"-ha"}, {"--attacker", "нет значения"}},
      {{"-s", "1", "--seed=2", "-h"}, {"--seed", "только один раз"}},
      // The first fault in the arguments' order is said.
      {{"--frob", "-s", "x"}, {"неизвестный параметр «--frob»"}},
      {{"-s", "x", "--frob"}, {"--seed", "«x»"}},
      {{"--json=yes"}, {"--json", "не принимает значения", "«yes»"}},
      {{"--json=false"}, {"--json", "не принимает значения", "«false»"}},
      // Every value given to a flag is refused alike, and so is an empty
      // value after '=', whatever follows it.
      {{"--json=true"}, {"--json", "не принимает значения", "«true»"}},
      {{"--json="}, {"--json", "не принимает значения", "«»"}},
      {{"--exact=1"}, {"--exact", "не принимает значения", "«1»"}},
      {{"--seed=", "5"}, {"--seed", "нет значения", "от 0 до 4294967295"}},
      {{"--odds=", "10"}, {"--odds", "нет значения"}},
      {{"-a", "А:маг:1", "--roster="}, {"--roster", "нет значения"}},
      // A value is the next word, whatever it looks like.
      {{"-d", "--json="}, {"--defender", "«--json=»", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      // After "--" nothing is an option, and the program takes no other
      // argument.
      {{"--", "-a", "А:маг:1"}, {"лишний аргумент «-a» после «--»"}},
      {{"-s", "1", "--", "--json=true"}, {"лишний аргумент «--json=true» после «--»"}},
      {{"--", "--"}, {"лишний аргумент «--» после «--»"}},
  };
  for (const auto& [args, fragments] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const std::string message = Refusal([&] { ParseOptions(args); });
    EXPECT_TRUE(IsRussianLine(message));
    for (const auto& fragment : fragments)
      EXPECT_NE(message.find(fragment), std::string::npos) << message;
  }
}

TEST(Quote, KeepsAMessageOnOneReadableLine) {
  EXPECT_EQ(Quote("Альфа"), "«Альфа»");
  EXPECT_EQ(Quote(""), "«»");
  // Control characters turn into a backslash, an x and two capital hex digits, so a quoted value
  // cannot break the line.
  EXPECT_EQ(Quote("a\tb\r\n"), "«a\\x09b\\x0D\\x0A»");
  EXPECT_EQ(Quote("\x7F"), "«\\x7F»");
  EXPECT_EQ(Quote("я\xD1"), "«я\\xD1»");                  // a truncated second letter
  // These three bytes would decode to U+D800, which UTF-8 does not allow, so each is escaped by
  // itself.
  EXPECT_EQ(Quote("\xED\xA0\x80"), "«\\xED\\xA0\\x80»");  // a surrogate
  // The limit counts letters, not bytes: three of the five remain, six bytes, and the ellipsis
  // comes on top. A text of exactly three letters is not cut.
  EXPECT_EQ(Quote("абвгд", 3), "«абв…»");
  EXPECT_EQ(Quote("абв", 3), "«абв»");
}

}  // namespace
}  // namespace tarvela::cli
