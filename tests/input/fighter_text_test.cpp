// The readers of a fighter's text, a class and a level: the strict one of
// the command line and roster files, the lenient one of the window's
// fields and links, and where they part.

#include "input/fighter_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "shared/helpers.h"

namespace tarvela {
namespace {

using ::tarvela::testing::Repeat;

// Runs `parse` expecting a TInputError and returns its message.
template <class TParse>
std::string Refusal(TParse parse) {
  try {
    parse();
  } catch (const TInputError& error) {
    return error.what();
  }
  ADD_FAILURE() << "accepted";
  return {};
}

std::optional<std::int32_t> Strictly(std::int32_t (*parse)(std::string_view),
                                     const std::string& text) {
  try {
    return parse(text);
  } catch (const TInputError&) {
    return std::nullopt;
  }
}

// What each reader makes of a class or a level: the strict one takes the
// texts as the program writes them, the lenient one also what looks the
// same (case, blanks around, Latin look-alikes), and nothing the strict one
// takes is read otherwise by the lenient one.
TEST(Spellings, TheStrictReaderTakesTheWrittenTextsAndTheLenientOneWhatLooksTheSame) {
  struct TCase {
    std::string Text;
    std::optional<std::int32_t> Class, Level;  // as the lenient reader reads it
    bool Strict;                               // taken by the strict one too
  };
  const auto none = std::nullopt;
  // clang-format off
  const TCase cases[] = {
      {"маг", 0, none, true},      {"боец", 1, none, true},     {"вампир", 2, none, true},
      {"mage", 0, none, true},     {"fighter", 1, none, true},  {"vampire", 2, none, true},
      {"ВК", none, 0, true},       {"вк", none, 0, true},       {"vk", none, 0, true},
      {"1", none, 1, true},        {"7", none, 7, true},
      {"МАГ", 0, none, false},     {"MAGE", 0, none, false},    {"Вампир", 2, none, false},
      {" боец ", 1, none, false},  {"Fighter", 1, none, false}, {"VAMPIRE", 2, none, false},
      {"BAMПИP", 2, none, false},  {"бoeц", 1, none, false},    {"мaг", 0, none, false},
      {"VK", none, 0, false},      {"BK", none, 0, false},      {"Bк", none, 0, false},
      {"\u00A03 ", none, 3, false},
      // Not the same to the eye, or no class or level at all.
      {"bk", none, none, false},   {"mag", none, none, false},  {"маги", none, none, false},
      {"8", none, none, false},    {"0", none, none, false},    {"", none, none, false},
      {"  ", none, none, false},   {"ма", none, none, false},   {"м а г", none, none, false},
      {"\xD0", none, none, false}, {"вк\n", none, none, false},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadClassText(c.Text), c.Class);
    EXPECT_EQ(ReadLevelText(c.Text), c.Level);
    EXPECT_EQ(Strictly(ParseClass, c.Text), c.Strict ? c.Class : none);
    EXPECT_EQ(Strictly(ParseLevel, c.Text), c.Strict ? c.Level : none);
  }
}

struct TGoodFighter {
  std::string Text;
  std::string Name;
  std::int32_t ClassIndex;
  std::int32_t Level;
};

TEST(FighterText, AcceptsEveryClassAndLevelSpellingAndSplitsAtTheLastTwoColons) {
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
    EXPECT_EQ(fighter.Health, FullHealth(c.Level));
  }
}

struct TBadInput {
  std::string Input;
  std::vector<std::string> Fragments;  // each must be in the message
};

TEST(FighterText, RefusesWithTheBadValueAndWhatIsExpected) {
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
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    for (const auto& fragment : c.Fragments)
      EXPECT_NE(message.find(fragment), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tarvela
