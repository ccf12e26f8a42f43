// Sealed battles on the real program: a seal made into a new file and
// never over one, the battle revealed from that file exactly as --seed
// plays it, the check of the posted values with its verdict, the JSON
// shapes, and every refusal with status 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/link.h"
#include "messages.h"
#include "odds_mode.h"
#include "process.h"
#include "run.h"
#include "seal/seal.h"
#include "shared/helpers.h"
#include "temp_folder.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::With;
using testing::RunProgram;
using testing::TRun;

// The README's example: its secret and seal, its teams and words.
const std::string Secret = "2e8f3a185f2b19dee147fa689ab24a2e90589dde00890e16389a709234ba5a5e";
// Belongs to Secret above, as SecondSeal does to SecondSecret: the check accepts a secret only
// beside its own seal, so change the two of a pair together.
const std::string Seal = "6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489";
const std::string SecondSecret = "9a851d98f834f3e61e94b109edd4b8cb388220db5b34331a77b51d13f7bf5a83";
const std::string SecondSeal = "f523e511a6b48e4ac828e0b81fbe5784e00b5cfc9f7b66ee6d8d5b6ac311bb45";
// Holds no seal or seed option, so the same list serves a sealed battle and a plain --seed one.
// The seed is derived from the teams too, so any edit here changes every pinned seed below.
const std::vector<std::string> Teams = {"-a",          "Альфа:маг:2", "-d",
                                        "Бета:боец:3", "-d",          "Гамма:вампир:4"};
// Leaves out --number, and the verdict then names battle 1. Tests add further options to this
// list.
const std::vector<std::string> Example =
    With({"--seal", Seal, "--secret", Secret, "--words", "пост №17"}, Teams);

// Goes through u8string so that the Cyrillic file names are read as UTF-8; a path built from a
// plain std::string would take the platform's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode keeps line endings as they are, so two readings compare byte for byte. A file that
// cannot be opened reads as an empty string, so check that it exists first.
std::string ReadFile(const std::string& utf8) {
  std::ifstream in(PathOf(utf8), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. The folder's
// name is the same for all tests of one process, and it is the removal after each test that keeps
// them apart.
class Sealed : public ::testing::Test {
 protected:
  testing::TTempFolder folder_{"seal"};
};

// Plays Teams under a plain --seed and returns the output as the yardstick for sealed runs. It
// uses EXPECT because a function that returns a value cannot use ASSERT.
std::string Battle(std::uint32_t seed) {
  const TRun run = RunProgram(With(Teams, {"--seed", std::to_string(seed)}));
  EXPECT_EQ(run.Status, 0);
  return run.Out;
}

TEST_F(Sealed, CheckGivesTheVerdictAndTheBattleOfTheSeed) {
  const TRun run = RunProgram(Example);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The expected text is the verdict, an empty line, then the very output of --seed, so a check
  // that narrated the battle differently by one byte would fail here.
  EXPECT_EQ(run.Out,
            "Проверено: SHA-256 секрета — это печать 6f47ac6d 58827c9f 0b360b3c 6dd80d69 "
            "3141e255 f2b133dd 1e775de2 cac71489.\n"
            "Проверено: зерно 4244421551 следует из секрета, обеих команд, слов «пост №17» и "
            "номера битвы 1.\n"
            "Проверено: показанная битва — битва с зерном 4244421551.\n"
            "Проверить может только читатель темы: что печать была опубликована раньше слов и "
            "что слова дал тот, кто не знал секрета.\n\n" +
                Battle(4244421551u));
  // The text the library's tests pin on every platform.
  EXPECT_EQ(TSeal{Sha256(Bytes(run.Out))}.Digits(),
            "89bf0c21ed015a5188ea68d08e25a9133a3397d92f886949b69649149599d648");
  // Battle 2 under the seal, and two sealers with no words.
  const TRun second = RunProgram(With(Example, {"--number", "2"}));
  // Only the number differs from the run above, yet the seed moves from 4244421551 to 3249316106:
  // one seal serves several battles.
  EXPECT_NE(second.Out.find("битва с зерном 3249316106."), std::string::npos) << second.Out;
  // Two seals need no --words, while a single seal without them is refused, as Refusals shows. The
  // secrets stand in the order of their seals.
  const TRun two = RunProgram(With(
      {"--seal", Seal, "--seal", SecondSeal, "--secret", Secret, "--secret", SecondSecret}, Teams));
  ASSERT_EQ(two.Status, 0) << two.Err;
  EXPECT_NE(two.Out.find("битва с зерном 145009605."), std::string::npos) << two.Out;

  const auto json = nlohmann::json::parse(RunProgram(With(Example, {"--json"})).Out);
  EXPECT_EQ(json["seed"], 4244421551u);
  // Compares the whole object, so an extra key fails as well as a missing one. Digits are unbroken
  // here, unlike the groups of eight in the text.
  EXPECT_EQ(json["sealed"],
            nlohmann::json::parse(R"({"seals": [")" + Seal + R"("], "secrets": [")" + Secret +
                                  R"("], "words": "пост №17", "number": 1})"));
  EXPECT_EQ(json["verdict"].size(), 4u);
  EXPECT_FALSE(json.contains("post"));
}

TEST_F(Sealed, MadeRevealedAndCheckedAsPosted) {
  const std::string file = folder_.Text() + "/битва.tarvela-secret";
  const TRun made = RunProgram({"--make-seal", file, "--number", "3", "--post", "markdown"});
  ASSERT_EQ(made.Status, 0) << made.Err;
  std::smatch seal;
  // Eight groups of eight hex digits, 64 in all, between the backquotes of Markdown code. seal[1]
  // takes the whole grouped text; the inner group is there only for the repetition.
  ASSERT_TRUE(std::regex_search(made.Out, seal, std::regex("`([0-9a-f]{8}( [0-9a-f]{8}){7})`")))
      << made.Out;
  // rfind from position 0 can match only at the start, so this tests a prefix. The post goes to
  // standard output and the note about the file to standard error, which leaves the post ready to
  // paste.
  EXPECT_EQ(made.Out.rfind("**Запечатанная битва, номер 3.**", 0), 0u) << made.Out;
  EXPECT_NE(made.Err.find("секрет записан в файл"), std::string::npos) << made.Err;
  ASSERT_TRUE(std::filesystem::exists(PathOf(file)));
#ifndef _WIN32
  // Only the owner may read or write the secret. The mask drops the set-id and sticky bits, so
  // just the nine rwx bits are compared.
  EXPECT_EQ(std::filesystem::status(PathOf(file)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif

  // A second seal into the same file is refused, and the first secret stays.
  const std::string before = ReadFile(file);
  const TRun again = RunProgram({"--make-seal", file});
  EXPECT_EQ(again.Status, 2);
  EXPECT_EQ(again.Out, "");
  EXPECT_NE(again.Err.find("уже есть; ожидается имя нового файла"), std::string::npos) << again.Err;
  // Status 2 alone would not show a file emptied before the refusal; comparing the bytes does.
  EXPECT_EQ(ReadFile(file), before);

  // The words begin with a dash on purpose: after --words they must be taken as its value, not as
  // another option. The number repeats the 3 given when the seal was made.
  const std::vector<std::string> reveal =
      With({"--reveal", file, "--words", "-ответ №2", "--number", "3"}, Teams);
  const TRun revealed = RunProgram(reveal);
  ASSERT_EQ(revealed.Status, 0) << revealed.Err;
  // The secret is new, so its seed cannot be pinned. A second reveal from the same file, as JSON,
  // tells it, and the text of the first must then equal that seed's plain battle.
  const auto json = nlohmann::json::parse(RunProgram(With(reveal, {"--json"})).Out);
  const std::uint32_t seed = json["seed"];
  EXPECT_EQ(revealed.Out, Battle(seed));
  EXPECT_EQ(json["sealed"]["words"], "-ответ №2");
  EXPECT_FALSE(json.contains("verdict"));

  // The result post's check line, run as a reader would, gives the same.
  const TRun post = RunProgram(With(reveal, {"--post", "plain"}));
  ASSERT_EQ(post.Status, 0) << post.Err;
  std::smatch check;
  // The words are quoted because they hold a space, and joined with = so that their dash cannot
  // pass for an option. check[1] is the seal and check[2] the secret.
  ASSERT_TRUE(std::regex_search(post.Out, check,
                                std::regex("\ntarvela-battles-cli --seal ([0-9a-f]{64}) --secret "
                                           "([0-9a-f]{64}) --words='-ответ №2' --number 3 ")))
      << post.Out;
  std::string digits = seal[1];
  // The first post shows the seal in groups, 64 digits and 7 spaces; without the spaces it can be
  // compared with the check line's unbroken digits.
  digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
  EXPECT_EQ(check[1], digits);
  // The single quotes are gone here because a shell would strip them before the program saw the
  // argument.
  const TRun checked = RunProgram(With(
      {"--seal", check[1], "--secret", check[2], "--words=-ответ №2", "--number", "3"}, Teams));
  ASSERT_EQ(checked.Status, 0) << checked.Err;
  EXPECT_TRUE(checked.Out.ends_with("\n\n" + revealed.Out));
}

// Two sealers, each with a file of his own: revealed from both files with
// no words, and checked from what both posted, in the order of the seals.
TEST_F(Sealed, TwoSealersRevealAndCheckTheSameBattle) {
  const std::string first = folder_.Text() + "/первый.tarvela-secret";
  const std::string second = folder_.Text() + "/второй.tarvela-secret";
  ASSERT_EQ(RunProgram({"--make-seal", first}).Status, 0);
  ASSERT_EQ(RunProgram({"--make-seal", second}).Status, 0);
  const TRun revealed = RunProgram(With({"--reveal", first, "--reveal", second, "--json"}, Teams));
  ASSERT_EQ(revealed.Status, 0) << revealed.Err;
  const auto sealed = nlohmann::json::parse(revealed.Out)["sealed"];
  ASSERT_EQ(sealed["seals"].size(), 2u);
  const std::vector<std::string> posted = {
      "--seal",   sealed["seals"][0],   "--seal",   sealed["seals"][1],
      "--secret", sealed["secrets"][0], "--secret", sealed["secrets"][1]};
  const auto checked = nlohmann::json::parse(RunProgram(With(With(posted, Teams), {"--json"})).Out);
  EXPECT_EQ(checked["seed"], nlohmann::json::parse(revealed.Out)["seed"]);
  // Secrets given in another order than their seals are refused.
  const std::vector<std::string> swapped = {
      "--seal",   sealed["seals"][0],   "--seal",   sealed["seals"][1],
      "--secret", sealed["secrets"][1], "--secret", sealed["secrets"][0]};
  // Both secrets are genuine and only their pairing is wrong, so the refusal shows that secrets
  // are matched to seals by position.
  const TRun refused = RunProgram(With(swapped, Teams));
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find("первый секрет: секрет «"), std::string::npos) << refused.Err;
}

// A build given a site links the result post to the battle on its page:
// the link holds the sealed battle whole, and reads back as the same.
TEST_F(Sealed, ResultPostLinksToTheSiteOfTheBuild) {
  TInvocation setting;
  setting.SiteAddress = "https://example.org/tarvela/";
  std::ostringstream out;
  std::ostringstream err;
  // Calls RunCli directly, since the site's address comes in through TInvocation and not through
  // an option.
  ASSERT_EQ(RunCli(With(Example, {"--post", "plain"}), out, err, setting), 0) << err.str();
  std::smatch link;
  const std::string post = out.str();
  ASSERT_TRUE(std::regex_search(post, link,
                                std::regex("\nБитва и её проверка: https://example\\.org/tarvela/#("
                                           "[^\n]+)\n")))
      << post;
  // The pattern captured only what follows the #, and that is what ReadLink is given.
  const TLinkReading reading = ReadLink(link[1].str());
  ASSERT_TRUE(reading.Whole()) << reading.Warning;
  ASSERT_TRUE(reading.Sealed);
  EXPECT_EQ(reading.Sealed->Secrets, (std::vector<TSecret>{ParseSecret(Secret)}));
  EXPECT_EQ(reading.Sealed->Words, "пост №17");
  // The seed depends on the teams and the words as well as the secret, so getting the same one
  // back shows that the link lost none of them.
  EXPECT_EQ(RevealedSeed(*reading.Sealed), 4244421551u);
  // Without a site, no link.
  EXPECT_EQ(RunProgram(With(Example, {"--post", "plain"})).Out.find("Битва и её проверка"),
            std::string::npos);
}

TEST_F(Sealed, Refusals) {
  // A real secret file, so that the cases revealing it are refused for their other options and not
  // for the file.
  const std::string file = folder_.Text() + "/s.tarvela-secret";
  ASSERT_EQ(RunProgram({"--make-seal", file}).Status, 0);
  const std::string roster = folder_.Write("teams.json", R"({"attackers": []})");
  std::string changed = Secret;
  // Turns the last digit from c to d. The secret still has 64 hex digits, so it passes the format
  // check and fails only against the seal.
  changed[63] = 'd';
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string fragment;
  } cases[] = {
      {"secret changed by one digit",
       With({"--seal", Seal, "--secret", changed, "--words", "x"}, Teams),
       "tarvela-battles-cli: секрет «2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 "
       "bb9a52ad f091bb6d» не подходит к печати «6f47ac6d"},
      {"secret too short",
       With({"--seal", Seal, "--secret", Secret.substr(2), "--words", "x"}, Teams),
       "--secret: «" + Secret.substr(2) + "» — не секрет: шестнадцатеричных цифр в нём 62"},
      {"seal not hex", With({"--seal", "печать", "--secret", Secret}, Teams),
       "--seal: «печать» — не печать: «п» не шестнадцатеричная цифра"},
      {"words with a line break",
       With({"--seal", Seal, "--secret", Secret, "--words", "пост\n17"}, Teams),
       "--words: в словах «пост\\x0A17» управляющий символ U+000A"},
      {"number 0", With(Example, {"--number", "0"}),
       "--number: «0» — вне диапазона; ожидается номер битвы под печатью: целое число от 1 до "
       "1000000"},
      {"number past the last", With(Example, {"--number", "1000001"}), "«1000001» — вне диапазона"},
      {"one sealer, no words", With({"--seal", Seal, "--secret", Secret}, Teams),
       "слов нет, а печать одна"},
      {"two seals, one secret",
       With({"--seal", Seal, "--seal", SecondSeal, "--secret", Secret}, Teams),
       "секретов 1, а печатей 2"},
      {"no defenders",
       {"--seal", Seal, "--secret", Secret, "--words", "x", "-a", "А:маг:1"},
       "в запечатанной битве нет защищающихся"},
      {"reveal of no file", With({"--reveal", folder_.Text() + "/нет", "--words", "x"}, Teams),
       "/нет»: не найден; ожидается файл секрета (*.tarvela-secret), который записала эта "
       "программа"},
      {"reveal of a roster file", With({"--reveal", roster, "--words", "x"}, Teams),
       "teams.json»: не файл секрета: первая строка «{\"attackers\": []}»"},
      {"make and reveal",
       {"--make-seal", file + "2", "--reveal", file},
       "три разных шага запечатанной битвы; ожидается один из них"},
      {"words alone", With(Teams, {"--words", "x"}),
       "параметр --words действует только в запечатанной битве"},
      {"words with the seal",
       {"--make-seal", file + "2", "--words", "x"},
       "параметр --words не сочетается с --make-seal"},
      {"seed with a check", With(Example, {"--seed", "5"}),
       "параметр --seed не сочетается с запечатанной битвой"},
      {"odds with a reveal", With({"--reveal", file, "--words", "x", "--odds", "10"}, Teams),
       "параметр --odds не сочетается с запечатанной битвой"},
      {"post format unknown", With(Example, {"--post", "html"}),
       "--post: «html» — не формат поста; ожидается plain (простой текст), bbcode (форум) или "
       "markdown (чат)"},
      {"make with no file", {"--make-seal"}, "у параметра --make-seal нет значения"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    // Cuts off the final line break before the check. If Err were empty, size() - 1 would wrap to
    // a huge count, which substr clips, so the case fails without throwing.
    EXPECT_TRUE(testing::IsRussianLine(run.Err.substr(0, run.Err.size() - 1)));
    EXPECT_NE(run.Err.find(c.fragment), std::string::npos) << run.Err;
  }
  // Two cases above name this file in --make-seal; their refusal must come before anything is
  // created.
  EXPECT_FALSE(std::filesystem::exists(PathOf(file + "2")));
}

}  // namespace
}  // namespace tarvela::cli
