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

// One accepted spelling and the fighter it must give. The class index is 0 for маг or mage, 1 for
// боец or fighter and 2 for вампир or vampire. The level is the digit itself, or 0 for ВК, вк and
// vk.
struct TGoodFighter {
  std::string Text;
  std::string Name;
  std::int32_t ClassIndex;
  std::int32_t Level;
};

// Splitting from the right lets a name hold colons: "Сэр:Ланс:боец:2" gives level "2", then class
// "боец", and leaves "Сэр:Ланс". In the same way "::боец:5" leaves the name ":", and ":маг:3" an
// empty name, which is accepted.
TEST(FighterText, AcceptsEveryClassAndLevelSpellingAndSplitsAtTheLastTwoColons) {
  // The last case is the longest name allowed. Its 199 letters take two bytes each, 398 in UTF-8,
  // so a limit counted in bytes would refuse it.
  const std::vector<TGoodFighter> cases = {
      {"Альфа:маг:ВК", "Альфа", 0, 0},
      {"Бета:боец:вк", "Бета", 1, 0},
      {"Гамма:вампир:vk", "Гамма", 2, 0},
      {"Mage:mage:1", "Mage", 0, 1},
      {"Fighter:fighter:4", "Fighter", 1, 4},
      {"Vamp:vampire:7", "Vamp", 2, 7},
      {":маг:3", "", 0, 3},
      {"Сэр:Ланс:боец:2", "Сэр:Ланс", 1, 2},
      {"::боец:5", ":", 1, 5},
      {"Имя с пробелами:маг:6", "Имя с пробелами", 0, 6},
      {Repeat("я", 199) + ":маг:1", Repeat("я", 199), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TFighter fighter = ParseFighterText(c.Text);
    EXPECT_EQ(fighter.Name, c.Name);
    EXPECT_EQ(fighter.ClassIndex, c.ClassIndex);
    EXPECT_EQ(fighter.Level, c.Level);
    // Health is not part of the text. The parser has to derive it from the level, so a fighter
    // starts unhurt.
    EXPECT_EQ(fighter.Health, FullHealth(c.Level));
  }
}

// Fragments rather than the whole message, so that the wording around them can change without
// breaking the test.
struct TBadInput {
  std::string Input;
  std::vector<std::string> Fragments;  // each must be in the message
};

TEST(FighterText, RefusesWithTheBadValueAndWhatIsExpected) {
  // Spelling is strict: "Маг" is no class, and "VK" is no level though "vk" is. The NUL case
  // passes its length, 14 bytes with two for each Cyrillic letter, because a string built from the
  // bare literal would end at "Nul". 0xFF and 0xFE occur nowhere in UTF-8, and 0xD0 opens a
  // two-byte letter that the colon cuts short.
  const std::vector<TBadInput> cases = {
      {"Альфа", {"«Альфа»", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {"Альфа:маг", {"«Альфа:маг»", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {"", {"«»", "ИМЯ:КЛАСС:УРОВЕНЬ"}},
      {"Альфа:воин:1", {"класс «воин»", "маг, боец или вампир"}},
      {"Альфа:Маг:1", {"класс «Маг»"}},
      {"Альфа::1", {"класс «»"}},
      {"Альфа:маг:0", {"уровень «0»", "ВК", "от 1 до 7"}},
      {"Альфа:маг:8", {"уровень «8»"}},
      {"Альфа:маг:", {"уровень «»"}},
      {"Альфа:маг: 3", {"уровень « 3»"}},
      {"Альфа:маг:VK", {"уровень «VK»"}},
      {"Альфа:маг:1:", {"класс «1»"}},  // the name is "Альфа:маг"
      {Repeat("я", 200) + ":маг:1", {"длиннее 199 символов", "200"}},
      {"Аль\nфа:маг:1", {"«Аль\\x0Aфа", "U+000A"}},
      {"Del\x7F:маг:1", {"U+007F"}},
      {std::string("Nul\0x:маг:1", 14), {"«Nul\\x00x»", "U+0000"}},
      {"\xFF\xFE:маг:1", {"\\xFF\\xFE", "UTF-8"}},
      {"\xD0:маг:1", {"\\xD0", "UTF-8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Input);
    const std::string message = Refusal([&] { ParseFighterText(c.Input); });
    EXPECT_TRUE(IsRussianLine(message));
    for (const auto& fragment : c.Fragments)
      EXPECT_NE(message.find(fragment), std::string::npos) << message;
  }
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
  // Each way of giving a value appears: a separate argument after a short or a long name, after
  // '=', and attached to the short name as in "-dД2:вампир:3". Attackers and defenders alternate,
  // which shows that each side keeps its own order.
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
  // An optional equals a plain value only when it holds one, so this also shows that the option
  // was read.
  EXPECT_EQ(options.Seed, 4294967295u);
  EXPECT_TRUE(options.Json);
  EXPECT_FALSE(options.Help);

  // With no arguments the seed is absent rather than 0, since 0 is a seed that a user may ask for.
  const TOptions none = ParseOptions({});
  EXPECT_TRUE(none.Attackers.empty());
  EXPECT_FALSE(none.RosterFile.has_value());
  EXPECT_FALSE(none.Seed.has_value());
  EXPECT_FALSE(none.Json);

  EXPECT_TRUE(ParseOptions({"-h"}).Help);
  EXPECT_TRUE(ParseOptions({"-a", "А:маг:1", "--help"}).Help);
  EXPECT_TRUE(ParseOptions({"--version"}).Version);
}

TEST(Options, RefusalsAreInRussianAndNameTheOptionOrValue) {
  // A short option is refused under its long name, as "-a" under "--attacker". An option is not
  // taken as the value of the one before it ("-d", "--json"), a long name cannot be shortened
  // ("--se"), and "-a" takes one fighter, so a second one is a stray argument.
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
      {{"--frob"}, {"неизвестный параметр «--frob»", "-a, -d"}},
      {{"-x"}, {"неизвестный параметр «-x»"}},
      {{"--se", "5"}, {"неизвестный параметр «--se»"}},
      {{"stray"}, {"лишний аргумент «stray»"}},
      {{"-a", "А:маг:1", "Б:маг:2"}, {"лишний аргумент «Б:маг:2»"}},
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
      // After "--" nothing is an option, and the program takes no other
      // argument.
      {{"--", "-a", "А:маг:1"}, {"лишний аргумент «-a» после «--»"}},
      {{"-s", "1", "--", "--json=true"}, {"лишний аргумент «--json=true» после «--»"}},
  };
  for (const auto& [args, fragments] : cases) {
    // The leading colons matter: without them the name lookup would stop at the project's own
    // `testing` namespace.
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
