// The one conversion between UTF-16 and UTF-8, the same for the window's
// backends and the command line: whole characters and surrogate pairs as
// they are, a lone surrogate on its way to UTF-8 as its own three bytes,
// which every UTF-8 check of the program stops at, and on the way back
// each byte that starts no character as U+FFFD.

#include <gtest/gtest.h>

#include <string>

#include "engine/text.h"
#include "platform/utf16.h"

namespace {

TEST(Utf16, ToUtf8KeepsCharactersAndRefusesNothingSilently) {
  struct TCase {
    const char* Label;
    std::u16string Units;
    std::string Utf8;
    // Where a UTF-8 check stops: the text's size when it is all characters.
    std::size_t ValidPrefix;
  };
  // clang-format off
  const TCase cases[] = {
      {"empty",                  u"",                           "",                           0},
      {"Latin",                  u"Alpha 1",                    "Alpha 1",                    7},
      {"Cyrillic",               u"Альфа",                      "Альфа",                      10},
      {"last of two bytes",      u"\u07FF",                     "\xDF\xBF",                   2},
      {"last of three bytes",    u"\uFFFD",                     "\xEF\xBF\xBD",               3},
      {"a pair",                 u"a\U0001F600b",               "a\xF0\x9F\x98\x80" "b",      6},
      {"lone high, at the end",  {u'А', u'\xD83D'},             "\xD0\x90\xED\xA0\xBD",       2},
      {"lone high, then a letter", {u'\xD800', u'B'},           "\xED\xA0\x80" "B",           0},
      {"lone low",               {u'x', u'\xDC09', u'y'},       "x\xED\xB0\x89y",             1},
      {"a pair reversed",        {u'\xDE00', u'\xD83D'},        "\xED\xB8\x80\xED\xA0\xBD",   0},
  };
  // clang-format on
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Label);
    EXPECT_EQ(tarvela::Utf8(each.Units), each.Utf8);
    // Windows' own units, wchar_t, give the same bytes.
    const std::wstring wide(each.Units.begin(), each.Units.end());
    EXPECT_EQ(tarvela::Utf8(wide), each.Utf8);
    EXPECT_EQ(tarvela::Utf8ValidPrefix(each.Utf8), each.ValidPrefix);
  }
}

TEST(Utf16, ToUtf16TakesCharactersAndMarksEachStrayByte) {
  struct TCase {
    const char* Label;
    std::string Utf8;
    std::u16string Units;
  };
  // clang-format off
  const TCase cases[] = {
      {"empty",                 "",                       u""},
      {"Cyrillic and a pair",   "Аль\xF0\x9F\x98\x80фа", u"Аль\U0001F600фа"},
      {"a stray byte",          "a\xFF" "b",               u"a\uFFFDb"},
      {"Windows-1251",          "\xC0\xEB\xFC",           u"\uFFFD\uFFFD\uFFFD"},
      {"cut short at the end",  "a\xD0",                  u"a\uFFFD"},
      {"overlong",              "\xE0\x80\xAF",           u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF",         "\xF4\x90\x80\x80",       u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a lone surrogate",      "\xED\xA0\x80",           u"\uFFFD\uFFFD\uFFFD"},
  };
  // clang-format on
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Label);
    EXPECT_EQ(tarvela::Utf16<char16_t>(each.Utf8), each.Units);
    EXPECT_EQ(tarvela::Utf16(each.Utf8), std::wstring(each.Units.begin(), each.Units.end()));
    // A text of whole characters comes back as it went.
    if (tarvela::Utf8ValidPrefix(each.Utf8) == each.Utf8.size()) {
      EXPECT_EQ(tarvela::Utf8(each.Units), each.Utf8);
    }
  }
}

}  // namespace
