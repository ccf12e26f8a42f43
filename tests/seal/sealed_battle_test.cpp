// A sealed battle checked: the seed of a whole one, every refusal of one
// that does not check, the verdict's lines; the sealer's secret file
// written and read back; and the texts posted, pinned for one battle.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/link.h"
#include "commands/posts.h"
#include "engine/battle_record.h"
#include "engine/text.h"
#include "input/input_error.h"
#include "reports/report_text.h"
#include "seal/sealed_battle.h"
#include "seal/sealed_seed.h"
#include "seal/secret_file.h"
#include "sealed_example.h"

namespace tarvela {
namespace {

// The example docs/FORMATS.md prints: its teams, the words «пост №17»,
// battle 1.
TSealedBattle Example() {
  // Number is not set here: the tests below rely on its default, which the pinned verdict lines
  // and posts show to be 1.
  TSealedBattle battle;
  battle.Seals = {SealOf(First)};
  battle.Secrets = {First};
  battle.Rosters = Teams();
  battle.Words = "пост №17";
  return battle;
}

// Secrets pair with seals by position, so both lists must keep the same order: the first secret
// opens the first seal, the second secret the second.
TSealedBattle TwoSealers() {
  TSealedBattle battle = Example();
  battle.Seals = {SealOf(First), SealOf(Second)};
  battle.Secrets = {First, Second};
  // With two seals the words may be empty; with one seal the same empty words are refused, as the
  // table in Refusals pins.
  battle.Words.clear();
  return battle;
}

// Pins that the number enters the seed: the example with nothing changed but Number 1 to 2 gives
// 3249316106 instead of 4244421551. The third value covers two secrets with empty words. A change
// to how the seed is derived shows up here first, and would make battles already sealed reveal a
// different seed.
TEST(SealedBattle, RevealedSeedIsTheSealedSeed) {
  EXPECT_EQ(RevealedSeed(Example()), 4244421551u);
  TSealedBattle second = Example();
  second.Number = 2;
  EXPECT_EQ(RevealedSeed(second), 3249316106u);
  EXPECT_EQ(RevealedSeed(TwoSealers()), 145009605u);
}

// Each case breaks one thing in a battle that otherwise checks, so the message can come from that
// fault alone. Messages are compared whole, since they are what the user reads. The upper bound is
// pinned as a number too: MaxSealedNumber + 1 must print as 1000001.
TEST(SealedBattle, Refusals) {
  // The example's secret with its first digit changed from 2 to 3. It is still 64 hex digits, so
  // it parses, and the refusal has to come from the comparison with the seal.
  const std::string changedSecret =
      "3e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c";
  const struct {
    const char* what;
    // Takes the battle by reference and edits the loop's copy in place; a case may also replace it
    // whole, as those for two sealers do.
    std::function<void(TSealedBattle&)> change;
    std::string message;
  } cases[] = {
      {"secret changed by one digit",
       [&](TSealedBattle& b) { b.Secrets = {ParseSecret(changedSecret)}; },
       "секрет «" + changedSecret +
           "» не подходит к печати «6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd "
           "1e775de2 cac71489»: его SHA-256 — «5cae0616 e4dea921 b2262b79 8fadea77 675cf354 "
           "c7d17d8d ce0a5643 8b263c56»; ожидается секрет, из которого сделана эта печать"},
      {"second sealer's secret is the first's",
       [](TSealedBattle& b) {
         // The first pair is left matching, so the check gets past it and the refusal must name
         // the second secret.
         b = TwoSealers();
         b.Secrets = {First, First};
       },
       "второй секрет: секрет «2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad "
       "f091bb6c» не подходит к печати «f523e511 a6b48e4a c828e0b8 1fbe5784 e00b5cfc 9f7b66ee "
       "6d8d5b6a c311bb45»: его SHA-256 — «6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd "
       "1e775de2 cac71489»; ожидается секрет, из которого сделана эта печать"},
      {"no secret yet", [](TSealedBattle& b) { b.Secrets.clear(); },
       "секретов 0, а печатей 1; ожидается по секрету на каждую печать, в том же порядке"},
      {"one secret for two seals",
       [](TSealedBattle& b) {
         // Two seals against one secret: the counts are refused as such, with no word about the
         // secret that does match.
         b = TwoSealers();
         b.Secrets.pop_back();
       },
       "секретов 1, а печатей 2; ожидается по секрету на каждую печать, в том же порядке"},
      {"no seal",
       [](TSealedBattle& b) {
         // Secrets are cleared along with the seals, so the counts agree at 0 and 0 and only the
         // number of seals is left to refuse.
         b.Seals.clear();
         b.Secrets.clear();
       },
       "печатей 0; ожидается одна печать или две (два запечатавших)"},
      {"three seals",
       [](TSealedBattle& b) {
         // Three seals with three matching secrets: neither a count mismatch nor a wrong secret
         // can hide the limit of two seals.
         b.Seals = {SealOf(First), SealOf(Second), SealOf(First)};
         b.Secrets = {First, Second, First};
       },
       "печатей 3; ожидается одна печать или две (два запечатавших)"},
      {"one sealer and no words", [](TSealedBattle& b) { b.Words.clear(); },
       "слов нет, а печать одна; ожидаются слова, которые после печати дал тот, кто не знает "
       "секрета: без них битву выбрал бы один запечатавший"},
      {"words with a line break", [](TSealedBattle& b) { b.Words = "пост\n17"; },
       "в словах «пост\\x0A17» управляющий символ U+000A; ожидается одна строка текста до 500 "
       "символов"},
      {"number 0", [](TSealedBattle& b) { b.Number = 0; },
       "номер 0 вне диапазона; ожидается номер битвы под печатью: целое число от 1 до 1000000"},
      {"number past the last", [](TSealedBattle& b) { b.Number = MaxSealedNumber + 1; },
       "номер 1000001 вне диапазона; ожидается номер битвы под печатью: целое число от 1 до "
       "1000000"},
      {"no attackers", [](TSealedBattle& b) { b.Rosters.Attackers.clear(); },
       "в запечатанной битве нет атакующих; ожидается хотя бы один боец на каждой стороне"},
      {"no defenders", [](TSealedBattle& b) { b.Rosters.Defenders.clear(); },
       "в запечатанной битве нет защищающихся; ожидается хотя бы один боец на каждой стороне"},
  };
  for (const auto& c : cases) {
    // A fresh example for every case, so no change carries over into the next one.
    TSealedBattle battle = Example();
    c.change(battle);
    // The seed itself is dropped; only the refusal matters. If the battle is accepted, Refusal
    // returns "(taken)", which equals none of the messages, so the case fails. An exception other
    // than TInputError is not caught there and fails the test as well.
    EXPECT_EQ(Refusal([&] { RevealedSeed(battle); }), c.message) << c.what;
  }
}

// The seeds passed in are the ones pinned in RevealedSeedIsTheSealedSeed. One seal gives four
// lines and two seals give five, one line per seal. The closing line differs as well: with one
// sealer it depends on who gave the words and when, with two on both seals being posted before the
// words and before either secret was shown.
TEST(SealedBattle, VerdictSaysWhatWasCheckedAndWhatIsLeft) {
  EXPECT_EQ(VerdictLines(Example(), 4244421551u),
            (std::vector<std::string>{
                "Проверено: SHA-256 секрета — это печать 6f47ac6d 58827c9f 0b360b3c 6dd80d69 "
                "3141e255 f2b133dd 1e775de2 cac71489.",
                "Проверено: зерно 4244421551 следует из секрета, обеих команд, слов «пост №17» "
                "и номера битвы 1.",
                "Проверено: показанная битва — битва с зерном 4244421551.",
                "Проверить может только читатель темы: что печать была опубликована раньше слов "
                "и что слова дал тот, кто не знал секрета.",
            }));
  EXPECT_EQ(VerdictLines(TwoSealers(), 145009605u),
            (std::vector<std::string>{
                "Проверено: SHA-256 первого секрета — это первая печать 6f47ac6d 58827c9f "
                "0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489.",
                "Проверено: SHA-256 второго секрета — это вторая печать f523e511 a6b48e4a "
                "c828e0b8 1fbe5784 e00b5cfc 9f7b66ee 6d8d5b6a c311bb45.",
                "Проверено: зерно 145009605 следует из обоих секретов, обеих команд, пустых слов "
                "и номера битвы 1.",
                "Проверено: показанная битва — битва с зерном 145009605.",
                "Проверить может только читатель темы: что обе печати были опубликованы раньше "
                "слов и раньше, чем был показан любой из секретов.",
            }));
}

// The README's example checked: the verdict and the battle, pinned. The
// same text on Linux, under wine and under node; the command line's check
// of the example prints it too (tests/cli/seal_test.cpp holds its SHA-256).
TEST(SealedBattle, ExampleCheckedTheSameEverywhere) {
  const std::uint32_t seed = RevealedSeed(Example());
  std::string text;
  // Every verdict line ends in one line break, and the break added before the battle text then
  // makes the first blank line, which the search below relies on.
  for (const std::string& line : VerdictLines(Example(), seed)) text += line + "\n";
  const TBattleRecord record = RecordBattle(Example().Rosters, TBattleKey{seed, 0});
  text += "\n" + BattleText(record.Log, record.Results);
  // Cuts the verdict off at the first blank line, so a mismatch in the battle shows as readable
  // text. The battle has a blank line of its own before the results, but that one comes later and
  // find stops at the first.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "Альфа (маг 2 уровня) кастует слабое парализующее заклинание 4 уровня \n"
            "Бета (боец 3 уровня) - защитился\n"
            "Гамма (вампир 4 уровня) -  - обездвижен\n"
            "Альфа (маг 2 уровня) кастует сильное боевое заклинание 4 уровня \n"
            "Бета (боец 3 уровня) -  повреждения: 6\n"
            "Бета (боец 3 уровня) атакует средним ударом 5 уровня \n"
            "Альфа (маг 2 уровня) - защитился\n"
            "Альфа (маг 2 уровня) кастует слабое парализующее заклинание 4 уровня \n"
            "Бета (боец 3 уровня) -  - обездвижен\n"
            "\n"
            "Победили Атакующие \n"
            " \n"
            " \n"
            "Атакующие: \n"
            "Альфа (маг 2 уровня ): 16/16\n"
            "Защищающиеся: \n"
            "Бета (боец 3 уровня ): 8/14 - обездвижен\n"
            "Гамма (вампир 4 уровня ): 12/12 - обездвижен\n");
  // The digest covers the whole text, verdict lines included, which the comparison above leaves
  // out. TSeal serves here only to print a digest as 64 hex digits without blanks; nothing is
  // sealed.
  TDigest digest = Sha256(Bytes(text));
  EXPECT_EQ(TSeal{digest}.Digits(),
            "89bf0c21ed015a5188ea68d08e25a9133a3397d92f886949b69649149599d648");
}

// The file's text is pinned byte for byte, because files already saved by users must stay
// readable. Reading is looser than writing: the order of the two lines, the grouping of digits,
// extra comments and a missing last line break make no difference.
TEST(SecretFile, WrittenAndReadBack) {
  const std::string text = SecretFileText(First);
  EXPECT_EQ(text,
            "tarvela-battles-secret-1\n"
            "# Секрет запечатанной битвы. Храните этот файл и не показывайте его никому до\n"
            "# раскрытия: кто знает секрет, тот заранее знает битву. Без него битву не раскрыть,\n"
            "# а другого такого секрета нет.\n"
            "secret=2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c\n"
            "seal=6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489\n");
  EXPECT_EQ(ReadSecretFileText(text, "битва.tarvela-secret"), First);
  // As an editor on Windows saves it: a byte-order mark, CR LF, a line
  // added, the digits run together.
  EXPECT_EQ(
      ReadSecretFileText("\xEF\xBB\xBFtarvela-battles-secret-1\r\n\r\n# моя битва\r\n"
                         "seal=6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489\r\n"
                         "secret=2e8f3a185f2b19dee147fa689ab24a2e90589dde00890e16389a709234ba5a5e",
                         "x"),
      First);
  // A newly drawn secret makes the round trip too, so it does not hang on the digits of the pinned
  // example.
  const TSecret drawn = DrawSecret();
  EXPECT_EQ(ReadSecretFileText(SecretFileText(drawn), "x"), drawn);
}

TEST(SecretFile, Refusals) {
  const std::string whole = SecretFileText(First);
  const std::string expected = "; ожидается файл секрета, который записала эта программа";
  // Returns a copy of the file without the line that starts at the first match, its line break
  // included. For "secret=" that is 7 + 71 + 1 = 79 characters. The "=" matters: plain "secret"
  // would match inside the heading first. The text must be present and its line must end in a
  // break.
  const auto without = [&](std::string_view line) {
    std::string text = whole;
    const auto at = text.find(line);
    text.erase(at, text.find('\n', at) + 1 - at);
    return text;
  };
  // Some cases also pin which fault is reported first. The second secret line holds only "00", yet
  // it is refused as a repeat and not for its length; the file with the short secret has no seal
  // line either, yet the secret is what gets named.
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "файл «с.tarvela-secret»: файл пуст" + expected},
      {"a roster file", "{\"attackers\": []}",
       "файл «с.tarvela-secret»: не файл секрета: первая строка «{\"attackers\": []}», а не "
       "«tarvela-battles-secret-1»" +
           expected},
      {"no secret line", without("secret="),
       "файл «с.tarvela-secret»: нет строки secret=…" + expected},
      {"no seal line", without("seal="), "файл «с.tarvela-secret»: нет строки seal=…" + expected},
      {"secret twice", whole + "secret=00\n",
       "файл «с.tarvela-secret»: строка 7: вторая строка «secret=»" + expected},
      {"secret cut short", "tarvela-battles-secret-1\nsecret=2e8ed432\n",
       "файл «с.tarvela-secret»: строка 2: «2e8ed432» — не секрет: шестнадцатеричных цифр в нём "
       "8; ожидается секрет из 64 шестнадцатеричных цифр (0–9, a–f), 32 байта; пробелы между "
       "ними не считаются"},
      {"a line of something else", whole + "words=пост\n",
       "файл «с.tarvela-secret»: строка 7: «words=пост» — такой строки в файле секрета нет; "
       "ожидаются строки secret=…, seal=… и комментарии с #"},
      {"seal not the secret's",
       "tarvela-battles-secret-1\nsecret=" + First.Text() + "\nseal=" + SealOf(Second).Text() +
           "\n",
       "файл «с.tarvela-secret»: печать в файле «f523e511 a6b48e4a c828e0b8 1fbe5784 e00b5cfc "
       "9f7b66ee 6d8d5b6a c311bb45» не SHA-256 его секрета («6f47ac6d 58827c9f 0b360b3c "
       "6dd80d69 3141e255 f2b133dd 1e775de2 cac71489»): файл повреждён или правлен; ожидается "
       "файл секрета в том виде, в каком его записала программа"},
  };
  for (const auto& c : cases) {
    // The file name passed here is the one each message opens with.
    EXPECT_EQ(Refusal([&] { ReadSecretFileText(c.text, "с.tarvela-secret"); }), c.message)
        << c.what;
  }
}

// A battle's record as the engine gives it, cut to a few lines: what the
// posts take from it.
TBattleRecord Record() {
  // Filled by hand, so the posts can be pinned without running a battle. The trailing blanks and
  // the " " line in Results are there on purpose: the posts must drop them. Turns is 3 although
  // the log has one line of action, which shows that the heading takes the stored count and does
  // not count log lines.
  TBattleRecord record;
  record.Seed = 4244421551u;
  record.Log = {"Альфа (маг 2 уровня) атакует Бета (боец 3 уровня) ...", ""};
  record.Results = {"Победили Атакующие ", " ", "Атакующие: ", "Альфа (маг 2 уровня ): 16/16"};
  record.Turns = 3;
  return record;
}

constexpr std::string_view Link = "https://example.org/#v=2&k=0";

// The three formats share their wording and differ only in markup. With two seals the list is
// numbered in the order given, and the closing text changes: words become optional, and a side
// that does not show its secret loses.
TEST(Posts, SealPostPinned) {
  const std::vector<TSeal> one{SealOf(First)};
  const std::string ask =
      "Секрет выбран и спрятан; я покажу его, когда битва будет сыграна. Теперь тот, кто не "
      "знает секрета, пусть ответит словами: любая строка текста, например номер его ответа. "
      "Битву дадут секрет, обе команды, эти слова и номер 1; проверить её сможет каждый.\n";
  const std::string seal =
      "6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489";
  EXPECT_EQ(SealPost(one, 1, TPostFormat::Plain),
            "Запечатанная битва, номер 1. Печать (SHA-256 секрета):\n" + seal + "\n" + ask);
  EXPECT_EQ(SealPost(one, 1, TPostFormat::BBCode),
            "[b]Запечатанная битва, номер 1.[/b] Печать (SHA-256 секрета):\n[code]" + seal +
                "[/code]\n" + ask);
  EXPECT_EQ(SealPost(one, 1, TPostFormat::Markdown),
            "**Запечатанная битва, номер 1.** Печать (SHA-256 секрета):\n`" + seal + "`\n" + ask);
  const std::vector<TSeal> two{SealOf(First), SealOf(Second)};
  EXPECT_EQ(SealPost(two, 4, TPostFormat::Plain),
            "Запечатанная битва двух сторон, номер 4. Печати (SHA-256 секретов) в порядке "
            "публикации:\n1. " +
                seal +
                "\n2. f523e511 a6b48e4a c828e0b8 1fbe5784 e00b5cfc 9f7b66ee 6d8d5b6a c311bb45\n"
                "Обе печати опубликованы. Слова не обязательны: если они нужны, их пишут сейчас. "
                "Затем каждая сторона показывает свой секрет; кто не покажет, тот проиграл по "
                "правилам темы. Битву дадут оба секрета, обе команды, слова и номер 4; проверить "
                "её сможет каждый.\n");
}

TEST(Posts, ResultPostPinned) {
  // Results as they stand in the post: trailing blanks trimmed and the blank line gone, followed
  // by the words, seal, secret and seed.
  const std::string facts =
      "Победили Атакующие\n"
      "Атакующие:\n"
      "Альфа (маг 2 уровня ): 16/16\n"
      "Слова: «пост №17»\n"
      "Печать: 6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489\n"
      "Секрет: 2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c\n"
      "Зерно: 4244421551\n";
  // Seal and secret are written without blanks here, so each stays one shell argument; the words
  // hold a blank and are put in quotes. Every fighter gets its own -a or -d in roster order,
  // because the teams enter the seed.
  const std::string check =
      "tarvela-battles-cli --seal 6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489"
      " --secret 2e8f3a185f2b19dee147fa689ab24a2e90589dde00890e16389a709234ba5a5e"
      " --words 'пост №17' --number 1 -a Альфа:маг:2 -d Бета:боец:3 -d Гамма:вампир:4";
  EXPECT_EQ(ResultPost(Example(), Record(), Link, TPostFormat::Plain),
            "Запечатанная битва, номер 1, раскрыта; ходов: 3.\n" + facts +
                "Битва и её проверка: https://example.org/#v=2&k=0\n"
                "Проверка в командной строке:\n" +
                check + "\n");
  // Of the three formats pinned here, this is the one that carries the battle's log, under a
  // spoiler. The empty last entry of the log gives the second line break before the closing tag.
  EXPECT_EQ(ResultPost(Example(), Record(), Link, TPostFormat::BBCode),
            "[b]Запечатанная битва, номер 1, раскрыта; ходов: 3.[/b]\n[code]" + facts +
                "[/code]\n"
                "[spoiler][code]Альфа (маг 2 уровня) атакует Бета (боец 3 уровня) ...\n\n"
                "[/code][/spoiler]\n"
                "Битва и её проверка: [url]https://example.org/#v=2&k=0[/url]\n"
                "Проверка в командной строке:\n[code]" +
                check + "[/code]\n");
  // An empty link drops the whole line about the battle's address, and the command line check
  // still follows.
  EXPECT_EQ(ResultPost(Example(), Record(), "", TPostFormat::Markdown),
            "**Запечатанная битва, номер 1, раскрыта; ходов: 3.**\n```\n" + facts +
                "```\nПроверка в командной строке:\n```\n" + check + "\n```\n");
}

// Names and words are another user's text: they never leave the code
// blocks, whatever markup they hold, and the check line quotes them.
TEST(Posts, OthersTextsStayInTheirBlocks) {
  TSealedBattle battle = Example();
  // The name closes a code block in capitals and holds a run of three backticks; the words below
  // close one in small letters, hold a run of four, and start with a dash.
  battle.Rosters.Attackers[0].Name = "[/CODE][url=x]``` *a*";
  battle.Words = "-x [/code] ````";
  TBattleRecord record = Record();
  // Puts the name into the results as well, so it reaches the block of facts and not just the
  // command.
  record.Results = {battle.Rosters.Attackers[0].Name};
  const std::string check = CheckCommand(battle);
  // Words that start with a dash are joined to the option by "=", since as a separate argument
  // they could be read as another option. In ResultPostPinned, where they start with a letter, a
  // blank is enough.
  EXPECT_NE(check.find(" --words='-x [/code] ````' "), std::string::npos) << check;
  EXPECT_NE(check.find(" -a '[/CODE][url=x]``` *a*:маг:2' "), std::string::npos) << check;
  const std::string bbcode = ResultPost(battle, record, Link, TPostFormat::BBCode);
  // Only the capital form can be tested for absence: the post closes its own blocks with
  // "[/code]". The next two checks show U+2060 put in after the bracket in both spellings, while
  // "[url=x]" stays as it is, being harmless text inside a code block.
  EXPECT_EQ(bbcode.find("[/CODE]"), std::string::npos);
  EXPECT_NE(bbcode.find("[\u2060/CODE][url=x]"), std::string::npos);
  EXPECT_NE(bbcode.find("-x [\u2060/code] ````"), std::string::npos);
  const std::string markdown = ResultPost(battle, record, Link, TPostFormat::Markdown);
  // The fence has to be longer than any run of backticks inside it: the words hold four, so it
  // takes five. Both blocks contain the words, hence the same fence for the facts and for the
  // command.
  EXPECT_NE(markdown.find("\n`````\n[/CODE][url=x]``` *a*\n"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("\n`````\ntarvela-battles-cli "), std::string::npos) << markdown;
}

// Ten against ten with names of ten letters: each post fits where it is
// posted, with the link of the battle (its teams, seal, secret and words
// percent-encoded, some 2,000 characters): plain text and Markdown in one
// chat message (Telegram takes 4,096 characters), BBCode with its whole
// log in one forum post (phpBB takes 60,000 by default).
TEST(Posts, TenAgainstTenFitAChatMessageAndAForumPost) {
  TSealedBattle battle = Example();
  // Only the teams are replaced; seal, secret, words and number stay those of the example.
  battle.Rosters = {};
  for (int i = 0; i < 10; ++i) {
    // Counting from 10 keeps the number at two digits, so all names are equally long; the last
    // letter tells the two sides apart.
    const std::string name = "Богатырь" + std::to_string(10 + i);
    // The remainders keep class and level within their ranges for any i, and the shifts by 1 and 3
    // give the defenders a different mix.
    battle.Rosters.Attackers.emplace_back(name + "а", i % ClassCount, i % LevelCount);
    battle.Rosters.Defenders.emplace_back(name + "б", (i + 1) % ClassCount, (i + 3) % LevelCount);
  }
  // Taken only after the teams are complete, since they are part of what the seed is made from.
  const std::uint32_t seed = RevealedSeed(battle);
  const TBattleRecord record = RecordBattle(battle.Rosters, TBattleKey{seed, 0});
  const std::string link =
      "https://example.org/tarvela/#" + LinkFragment(battle.Rosters, std::nullopt) +
      "&seal=" + battle.Seals[0].Digits() + "&secret=" + battle.Secrets[0].Digits() +
      "&words=" + PercentEncoded(battle.Words) + "&n=1&k=00000000";
  // The limits are in characters, while size() counts bytes, and a Cyrillic letter takes two of
  // them in UTF-8.
  const auto characters = [](const std::string& text) { return *Utf8Length(text); };
  EXPECT_LE(characters(ResultPost(battle, record, link, TPostFormat::Plain)), 4096u);
  EXPECT_LE(characters(ResultPost(battle, record, link, TPostFormat::Markdown)), 4096u);
  EXPECT_LE(characters(ResultPost(battle, record, link, TPostFormat::BBCode)), 60000u);
}

}  // namespace
}  // namespace tarvela
