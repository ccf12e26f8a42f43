// Fighters, rosters, names, roster lines and the clock seed.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/seed.h"
#include "engine/text.h"
#include "shared/helpers.h"
#include "sources.h"

namespace tarvela::testing {
namespace {

// Starting health falls by two for each level, 20 - 2 * level, so level 3 starts with 14 and level
// 7 with 6. A new fighter already counts as being in the fight, with no further call.
TEST(Fighter, StartsAtFullHealthInTheFight) {
  const std::int32_t expected[8] = {20, 18, 16, 14, 12, 10, 8, 6};
  for (std::int32_t level = 0; level < 8; ++level) {
    const TFighter fighter("Альфа", 2, level);
    EXPECT_EQ(fighter.Health, expected[level]);
    EXPECT_EQ(fighter.Active, 1);
  }
}

// The constructor takes class indices 0 to 2 and levels 0 to 7, and refuses the values on either
// side of both ranges. The name limit counts characters: 199 letters of two bytes each pass
// although they take 398 bytes.
TEST(Fighter, RefusesWhatTheTablesCannotHold) {
  EXPECT_THROW(TFighter("А", -1, 0), std::invalid_argument);
  EXPECT_THROW(TFighter("А", 3, 0), std::invalid_argument);
  EXPECT_THROW(TFighter("А", 0, -1), std::invalid_argument);
  EXPECT_THROW(TFighter("А", 0, 8), std::invalid_argument);
  EXPECT_THROW(TFighter(Repeat("ж", 200), 0, 0), std::invalid_argument);
  // A lone lead byte, which promises a second byte that never comes, is refused as malformed
  // UTF-8.
  EXPECT_THROW(TFighter("\xD0", 0, 0), std::invalid_argument);
  EXPECT_NO_THROW(TFighter(Repeat("ж", 199), 0, 0));
  EXPECT_NO_THROW(TFighter("", 0, 0));
}

TEST(Roster, KeepsOrderAndHoldsAtMostTwoHundred) {
  TBattle battle;
  for (int i = 0; i < MaxFighters; ++i) {
    // The remainders keep class and level within their ranges at every index, so only the size of
    // the roster can make an addition fail.
    battle.AddFighter(SideDefenders, TFighter(std::to_string(i), i % ClassCount, i % LevelCount));
  }
  EXPECT_EQ(battle.FighterCount(SideDefenders), 200);
  // The fighter itself is valid, so the exception comes from the full side, and the count and last
  // name read afterwards show that the refusal changed nothing.
  EXPECT_THROW(battle.AddFighter(SideDefenders, TFighter("лишний", 0, 0)), std::length_error);
  EXPECT_EQ(battle.FighterCount(SideDefenders), 200);
  EXPECT_EQ(battle.Fighters(SideDefenders)[199].Name, "199");
  EXPECT_EQ(battle.FighterCount(SideAttackers), 0);

  // Two fighters equal in every field stay two entries; duplicates are neither merged nor refused.
  battle.AddFighter(SideAttackers, TFighter("Двойник", 1, 3));
  battle.AddFighter(SideAttackers, TFighter("Двойник", 1, 3));
  battle.ClearSide(SideDefenders);
  EXPECT_EQ(battle.FighterCount(SideDefenders), 0);
  EXPECT_EQ(battle.FighterCount(SideAttackers), 2);
  // After clearing, positions start again from 0.
  battle.AddFighter(SideDefenders, TFighter("Новый", 0, 0));
  EXPECT_EQ(battle.Fighters(SideDefenders)[0].Name, "Новый");
}

// Placing a pair replaces both sides whatever they held, and a side over
// the limit leaves the battle as it was.
TEST(Roster, PlacesAPairOfRostersInPlaceOfBothSides) {
  TBattle battle;
  battle.AddFighter(SideAttackers, TFighter("Прежний", 0, 0));
  battle.AddFighter(SideDefenders, TFighter("Прежний", 0, 0));
  // The only defender is taken out of the fight before the placement. If a count of active
  // fighters survived from here, the battle below would end with no turns, as it does against an
  // empty side.
  battle.SetFighterState(SideDefenders, 0, 1, 0);
  TRosters pair;
  pair.Attackers = {TFighter("Альфа", 0, 1), TFighter("Бета", 2, 7)};
  pair.Defenders = {TFighter("Гамма", 1, 0)};
  battle.PlaceRosters(pair);
  EXPECT_EQ(battle.Rosters(), pair);
  battle.RunBattle();
  EXPECT_GT(battle.Turns(), 0) << "the placed fighters count as in the fight";

  TRosters crowd;
  crowd.Defenders.assign(MaxFighters + 1, TFighter("Толпа", 1, 7));
  // The battle just run may have changed health and activity, so the pair is placed afresh;
  // otherwise the comparison after the refused placement could fail for that reason alone.
  battle.PlaceRosters(pair);
  EXPECT_THROW(battle.PlaceRosters(crowd), std::length_error);
  EXPECT_EQ(battle.Rosters(), pair);
  // One fewer brings the side to exactly MaxFighters, which is accepted. The empty attacking side
  // of the same pair replaces the two attackers placed before.
  crowd.Defenders.pop_back();
  battle.PlaceRosters(crowd);
  EXPECT_EQ(battle.FighterCount(SideDefenders), MaxFighters);
  EXPECT_EQ(battle.FighterCount(SideAttackers), 0);
  EXPECT_THROW(crowd.Side(2), std::out_of_range);
}

TEST(Roster, AfterClearingOneSideTheOtherWinsAtOnce) {
  TBattle battle(TRandom(3));
  TLineList results;
  battle.SetOutputs(nullptr, &results);
  battle.AddFighter(SideAttackers, TFighter("Альфа", 0, 0));
  battle.AddFighter(SideDefenders, TFighter("Бета", 0, 0));
  battle.ClearSide(SideDefenders);
  battle.RunBattle();
  // The winner is settled before the first turn because one side has nobody in the fight, so the
  // outcome does not depend on the seed.
  EXPECT_EQ(battle.Turns(), 0);
  EXPECT_EQ(results.Lines.front(), "Победили Атакующие ");
}

TEST(Roster, StateCanBeSetOnlyWithinTheRules) {
  TBattle battle;
  battle.AddFighter(SideAttackers, TFighter("Альфа", 0, 3));
  // Health may not exceed the starting value of the level: level 3 starts with 14, so 15 is
  // refused.
  EXPECT_THROW(battle.SetFighterState(SideAttackers, 0, 15, 1), std::invalid_argument);
  EXPECT_THROW(battle.SetFighterState(SideAttackers, 0, 5, 2), std::invalid_argument);
  // The side holds one fighter, so position 1 is already past its end.
  EXPECT_THROW(battle.SetFighterState(SideAttackers, 1, 5, 1), std::out_of_range);
  EXPECT_THROW(battle.FighterCount(-1), std::out_of_range);
}

TEST(RosterLine, NamesClassAndLevel) {
  EXPECT_EQ(RosterLine("Альфа", 0, 0), "Альфа - маг вне категорий");
  EXPECT_EQ(RosterLine("Бета", 1, 3), "Бета - боец 3 уровня");
  EXPECT_EQ(RosterLine("", 2, 7), " - вампир 7 уровня");
  // The longest name allowed, 398 bytes, is joined to the longest class and level wording, so the
  // line must come out whole at its greatest length.
  const std::string longName = Repeat("ё", 199);
  EXPECT_EQ(RosterLine(longName, 2, 0), longName + " - вампир вне категорий");
}

TEST(LineBuilder, BuildsTheLineAndNeverWritesPastItsCapacity) {
  TLineBuilder<8> line;
  line = "abc";
  line += 'd';
  AppendInt(line, -42);
  EXPECT_EQ(line.View(), "abcd-42");
  // Seven of the eight bytes are taken by now, so a piece that does not fit is cut rather than
  // dropped whole: "e" goes in and "f" is lost.
  line += "ef";
  EXPECT_EQ(line.View(), "abcd-42e");
  line += 'f';
  EXPECT_EQ(line.View(), "abcd-42e");
  // Assignment replaces the contents, so a full line can be used again.
  line = "";
  EXPECT_EQ(line.View(), "");
}

// Every length of piece, each copy in its own words and the bytes after
// it, behind a line of every length that puts it out of step with them.
TEST(LineBuilder, CopiesPiecesOfEveryLengthAtEveryOffset) {
  // The forty bytes run from 'A' to 'h', all different and none equal to '|', so a byte that is
  // shifted, missing or left over shows in the comparison.
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>('A' + i);
  for (std::size_t before = 0; before < 8; ++before) {
    for (std::size_t n = 0; n <= source.size(); ++n) {
      // Both substr calls stop at the end of the source, so the longest line is 40 bytes and the
      // bar, and the capacity of 64 never cuts one.
      TLineBuilder<64> line;
      line = std::string_view(source).substr(0, before);
      line += std::string_view(source).substr(before, n);
      line += '|';
      ASSERT_EQ(line.View(), source.substr(0, before + n) + "|") << before << " + " << n;
    }
  }
}

TEST(Names, AreCheckedByCharacterNotByte) {
  struct TCase {
    std::string Name;
    TNameProblem Problem;
  };
  // Names are std::string so that one can hold a zero byte: the case built with length 10 has
  // eight bytes of letters, the zero and the "x".
  const TCase cases[] = {
      {"", TNameProblem::None},
      {"Альфа: вторая", TNameProblem::None},
      {Repeat("я", 199), TNameProblem::None},  // 398 bytes
      {Repeat("𝔄", 199), TNameProblem::None},  // four bytes a character
      {Repeat("a", 200), TNameProblem::TooLong},
      {Repeat("я", 200), TNameProblem::TooLong},
      {"таб\tуляция", TNameProblem::ControlChar},
      {std::string("ноль\0x", 10), TNameProblem::ControlChar},
      {"del\x7F", TNameProblem::ControlChar},
      // C1 controls and the Unicode line separators break lines as C0 does;
      // their neighbours are ordinary characters.
      {"c1\u0080", TNameProblem::ControlChar},
      {"nel\u0085", TNameProblem::ControlChar},
      {"csi\u009B2J", TNameProblem::ControlChar},
      {"\u009F", TNameProblem::ControlChar},
      {"строка\u2028вторая", TNameProblem::ControlChar},
      {"абзац\u2029", TNameProblem::ControlChar},
      {"nbsp\u00A0", TNameProblem::None},
      {"\u2027\u202F", TNameProblem::None},
      // The invisible controls of writing direction would show a name
      // reversed, and zero-width characters hide a difference; the joiners
      // that emoji are made of stay.
      {"Альфа\u202E", TNameProblem::ControlChar},
      {"\u2066Бета\u2069", TNameProblem::ControlChar},
      {"лево\u200Fправо", TNameProblem::ControlChar},
      {"Аль\u200Bфа", TNameProblem::ControlChar},
      {"\uFEFFГамма", TNameProblem::ControlChar},
      {"\u2060", TNameProblem::ControlChar},
      {"семья \U0001F468\u200D\U0001F469\u200D\U0001F467", TNameProblem::None},
      {"ZWNJ\u200C", TNameProblem::None},
      {"\u007E", TNameProblem::None},
      {"\xD0", TNameProblem::InvalidUtf8},              // truncated
      {"\xC0\xAF", TNameProblem::InvalidUtf8},          // overlong
      {"\xED\xA0\x80", TNameProblem::InvalidUtf8},      // surrogate
      {"\xF4\x90\x80\x80", TNameProblem::InvalidUtf8},  // past U+10FFFF
      {"\x80", TNameProblem::InvalidUtf8},
  };
  // Names that are too long or malformed must also yield no control character, since the two
  // functions have to agree on every case.
  for (const TCase& c : cases) {
    EXPECT_EQ(CheckName(c.Name), c.Problem) << c.Name;
    // The control a message names is the first one the name holds.
    EXPECT_EQ(FirstControlChar(c.Name).has_value(), c.Problem == TNameProblem::ControlChar)
        << c.Name;
  }
  // The result is a code point, and the first in text order wins: U+2029 stands before the smaller
  // \x01.
  EXPECT_EQ(FirstControlChar("а\u2029б\x01"), 0x2029u);
  // A zero character that is found gives 0, which differs from the empty optional for a name
  // without controls.
  EXPECT_EQ(FirstControlChar(std::string("\0", 1)), 0u);
  EXPECT_EQ(Utf8Length("Альфа"), 5u);
  EXPECT_EQ(Utf8Length("\xFF"), std::nullopt);
  // Where the valid text ends: at the lead byte of a character cut short.
  EXPECT_EQ(Utf8ValidPrefix("Альфа"), 10u);
  // Three whole letters take six bytes, so the cut lead byte stands at offset 6.
  EXPECT_EQ(Utf8ValidPrefix("Аль\xD0"), 6u);
  // The prefix ends at the first bad byte, after the two bytes of the first letter, even though a
  // valid letter follows later.
  EXPECT_EQ(Utf8ValidPrefix("А\xC0\xAFб"), 2u);
}

TEST(Seed, IsTheTimeOfDayInMilliseconds) {
  using namespace std::chrono;
  const auto day = sys_days{year{2026} / 12 / 22};
  EXPECT_EQ(TimeOfDaySeed(day), 0u);
  // Traced through: 13 * 60 + 5 = 785 minutes, 785 * 60 + 7 = 47107 seconds, and so 47107089
  // milliseconds.
  EXPECT_EQ(TimeOfDaySeed(day + hours{13} + minutes{5} + seconds{7} + milliseconds{89}),
            ((13u * 60 + 5) * 60 + 7) * 1000 + 89);
  // The date plays no part.
  EXPECT_EQ(TimeOfDaySeed(day + hours{1}), TimeOfDaySeed(day - days{400} + hours{1}));
  // One millisecond before midnight belongs to the previous day and gives the largest seed,
  // 86400000 - 1.
  EXPECT_EQ(TimeOfDaySeed(day - milliseconds{1}), 86399999u);
}

}  // namespace
}  // namespace tarvela::testing
