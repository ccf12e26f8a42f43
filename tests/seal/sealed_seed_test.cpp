// The seed of a sealed battle: pinned, so that a battle sealed today gives
// the same seed in every later version; its message byte for byte; every
// part of it counting; and the refusals of what a user gives back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "seal/sealed_seed.h"
#include "sealed_example.h"
#include "shared/helpers.h"

namespace tarvela {
namespace {

// The example docs/FORMATS.md prints, whose checker
// (formats_checker_test.py) gives the same seeds from the document's words
// alone.
TEST(SealedSeed, Pinned) {
  // First alone is one secret and First with Second is two, so the pins below cover a battle
  // sealed with a single secret and one sealed with several.
  const std::vector<TSecret> one{First};
  const std::vector<TSecret> two{First, Second};
  // Only the number differs between this call and the next, 1 against 2, so one seal over the same
  // teams and words gives a separate seed for each number. A mismatch here means that battles
  // already sealed would play out differently.
  EXPECT_EQ(SealedSeed(one, Teams(), "пост №17", 1), 4244421551u);
  EXPECT_EQ(SealedSeed(one, Teams(), "пост №17", 2), 3249316106u);
  // Empty words are a valid input with a seed of their own, not a refusal.
  EXPECT_EQ(SealedSeed(two, Teams(), "", 1), 145009605u);
  // The edges of the input in one call: a side with no fighters, level 0, empty words and the
  // largest number.
  EXPECT_EQ(SealedSeed(one, TRosters{{TFighter("Альфа", ClassMage, 0)}, {}}, "", MaxSealedNumber),
            3692564766u);
}

// The message is a line-based text: a fixed heading, a seal for each secret in the order given,
// attackers before defenders, then words and number. The last line ends with a line feed too, and
// Cyrillic stands as plain UTF-8, so a change of spacing, order or line ending fails here.
TEST(SealedSeed, MessageByteForByte) {
  const std::vector<TSecret> two{First, Second};
  EXPECT_EQ(SealedMessage(two, Teams(), "пост №17", 12),
            "tarvela-battles-seal-1\n"
            "seal=6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489\n"
            "seal=f523e511a6b48e4ac828e0b81fbe5784e00b5cfc9f7b66ee6d8d5b6ac311bb45\n"
            "a=Альфа:маг:2\n"
            "d=Бета:боец:3\n"
            "d=Гамма:вампир:4\n"
            "words=пост №17\n"
            "number=12\n");
}

// Each thing the battle is sealed over changes its seed: the secrets and
// their order, a fighter's name, class or level, the order of a team, a
// fighter moved to the other side, the words (a blank too) and the number.
TEST(SealedSeed, EveryPartCounts) {
  const std::vector<TSecret> one{First};
  // The same arguments as the first pinned call, so the changes below are measured against
  // 4244421551.
  const std::uint32_t seed = SealedSeed(one, Teams(), "пост №17", 1);
  // Each call starts from a fresh Teams() and returns it by value, so changes never pile up and an
  // entry differs from the baseline only by its own change.
  const auto changed = [](const std::function<void(TRosters&)>& change) {
    TRosters rosters = Teams();
    change(rosters);
    return rosters;
  };
  const std::vector<std::uint32_t> others{
      SealedSeed(std::vector<TSecret>{Second}, Teams(), "пост №17", 1),
      SealedSeed(std::vector<TSecret>{First, Second}, Teams(), "пост №17", 1),
      SealedSeed(std::vector<TSecret>{Second, First}, Teams(), "пост №17", 1),
      SealedSeed(one, changed([](TRosters& r) { r.Attackers[0].Name = "Альфа "; }), "пост №17", 1),
      SealedSeed(one,
                 changed([](TRosters& r) { r.Attackers[0] = TFighter("Альфа", ClassMage, 3); }),
                 "пост №17", 1),
      SealedSeed(one,
                 changed([](TRosters& r) { r.Attackers[0] = TFighter("Альфа", ClassVampire, 2); }),
                 "пост №17", 1),
      SealedSeed(one, changed([](TRosters& r) { std::swap(r.Defenders[0], r.Defenders[1]); }),
                 "пост №17", 1),
      SealedSeed(one, changed([](TRosters& r) {
                   // The copy must come before the pop, or Гамма would be lost and Бета moved
                   // instead. The sides become Альфа, Гамма against Бета.
                   r.Attackers.push_back(r.Defenders.back());
                   r.Defenders.pop_back();
                 }),
                 "пост №17", 1),
      SealedSeed(one, Teams(), "пост №17 ", 1),
      SealedSeed(one, Teams(), "пост №18", 1),
      SealedSeed(one, Teams(), "пост №17", 3),
  };
  // The index counts from 0 in the order of the list: "change 4" is Альфа's level going from 2 to
  // 3.
  for (std::size_t i = 0; i < others.size(); ++i) EXPECT_NE(others[i], seed) << "change " << i;
}

TEST(SealedSeed, Refusals) {
  using tarvela::testing::Repeat;
  // These four texts are the tails of the messages: a refusal quotes the input, says what is wrong
  // with it and ends with what was expected.
  const std::string SecretExpected =
      "секрет из 64 шестнадцатеричных цифр (0–9, a–f), 32 байта; пробелы между ними не считаются";
  const std::string SealExpected =
      "печать из 64 шестнадцатеричных цифр (0–9, a–f), SHA-256 секрета; пробелы между ними не "
      "считаются";
  const std::string WordsExpected = "одна строка текста до 500 символов";
  const std::string NumberExpected = "номер битвы под печатью: целое число от 1 до 1000000";
  // The lambdas that capture by reference use this when the loop calls them, so it has to outlive
  // the table.
  const std::vector<TSecret> one{First};
  const struct {
    const char* what;
    // The call is stored rather than made, since it throws; it runs only inside Refusal.
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {"short secret", [] { ParseSecret("2e8ed432 fa2ceacd"); },
       "«2e8ed432 fa2ceacd» — не секрет: шестнадцатеричных цифр в нём 16; ожидается " +
           SecretExpected},
      {"long secret", [] { ParseSecret(Repeat("0", 65)); },
       "«" + Repeat("0", 65) + "» — не секрет: шестнадцатеричных цифр в нём 65; ожидается " +
           SecretExpected},
      {"no secret", [] { ParseSecret(""); },
       "«» — не секрет: шестнадцатеричных цифр в нём 0; ожидается " + SecretExpected},
      {"secret with a dash", [] { ParseSecret("2e8ed432-fa2ceacd"); },
       "«2e8ed432-fa2ceacd» — не секрет: «-» не шестнадцатеричная цифра; ожидается " +
           SecretExpected},
      {"seal not hex", [] { ParseSeal("6f47ac6d 58827c9g"); },
       "«6f47ac6d 58827c9g» — не печать: «g» не шестнадцатеричная цифра; ожидается " +
           SealExpected},
      {"seal in Cyrillic", [] { ParseSeal("печать"); },
       "«печать» — не печать: «п» не шестнадцатеричная цифра; ожидается " + SealExpected},
      {"seal with a tab", [] { ParseSeal("6f47ac6d\t58827c9f"); },
       "«6f47ac6d\\x0958827c9f» — не печать: «\\x09» не шестнадцатеричная цифра; ожидается " +
           SealExpected},
      {"words on two lines", [] { CheckWords("пост\n17"); },
       "в словах «пост\\x0A17» управляющий символ U+000A; ожидается " + WordsExpected},
      {"words with a direction mark", [] { CheckWords("пост \u202E71"); },
       "в словах «пост \\u202E71» управляющий символ U+202E; ожидается " + WordsExpected},
      {"words not UTF-8", [] { CheckWords("пост \xFF"); },
       "слова «пост \\xFF» не в кодировке UTF-8; ожидается " + WordsExpected},
      {"words too long", [] { CheckWords(Repeat("ж", 501)); },
       "слова «" + Repeat("ж", 20) + "…» длиннее 500 символов (в них 501); ожидается " +
           WordsExpected},
      {"number 0", [] { ParseSealedNumber("0"); },
       "«0» — вне диапазона; ожидается " + NumberExpected},
      {"number too large", [] { ParseSealedNumber("1000001"); },
       "«1000001» — вне диапазона; ожидается " + NumberExpected},
      {"number negative", [] { ParseSealedNumber("-1"); },
       "«-1» — вне диапазона; ожидается " + NumberExpected},
      {"number not a number", [] { ParseSealedNumber("первый"); },
       "«первый» — не число; ожидается " + NumberExpected},
      {"message's number", [&] { SealedMessage(one, Teams(), "", 0); },
       "номер 0 вне диапазона; ожидается " + NumberExpected},
      {"message's words", [&] { SealedMessage(one, Teams(), "a\rb", 1); },
       "в словах «a\\x0Db» управляющий символ U+000D; ожидается " + WordsExpected},
      {"message's name",
       [&] {
         // The words and number are acceptable, so the name alone is refused. Its line feed would
         // end the "a=" line after "Аль" and leave "фа:маг:2" as a line of its own.
         SealedMessage(one, TRosters{{TFighter("Аль\nфа", ClassMage, 2)}, {}}, "", 1);
       },
       "в имени «Аль\\x0Aфа» управляющий символ U+000A; в запечатанной битве имя — одна строка "
       "текста"},
  };
  // The whole text is compared, escapes included: a tab in the input must come back as the four
  // visible characters \x09.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.read), c.message) << c.what;
  // Refusal gives "(taken)" when the call throws nothing, so these two lines check acceptance.
  EXPECT_EQ(Refusal([] { CheckWords(""); }), "(taken)");
  // The limit counts characters, not bytes: 500 of "ж" take 1000 bytes in UTF-8 and still pass,
  // while 501 are refused above.
  EXPECT_EQ(Refusal([] { CheckWords(Repeat("ж", 500)); }), "(taken)");
  // The upper bound is inclusive; 1000001 is refused in the table.
  EXPECT_EQ(ParseSealedNumber("1000000"), MaxSealedNumber);
  // An empty list of secrets and a repeated secret are checked by exception type, not by message
  // text.
  EXPECT_THROW(SealedMessage({}, Teams(), "", 1), std::invalid_argument);
  // The repeated First has Second between its two copies, so comparing neighbours alone would miss
  // it.
  EXPECT_THROW(SealedMessage(std::vector<TSecret>{First, Second, First}, Teams(), "", 1),
               std::invalid_argument);
}

}  // namespace
}  // namespace tarvela
