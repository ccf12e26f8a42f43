// Bad input to the whole program: every refusal is one Russian line on
// stderr that names the value and what is expected, exit status 2, and
// nothing on stdout; the inputs just inside a limit still play.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "messages.h"
#include "process.h"
#include "rosterfile/roster.h"
#include "shared/helpers.h"
#include "temp_folder.h"

namespace tarvela::cli {
namespace {

using ::tarvela::testing::Entry;
using ::tarvela::testing::Repeat;
using ::tarvela::testing::With;
using testing::RunProgram;
using testing::TRun;

struct TCase {
  std::string Label;
  std::vector<std::string> Args;
  int Status;
  std::string Fragment;  // of the one stderr line; empty for an accepted run
};

std::string Side(const std::string& side, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + Entry("Б" + std::to_string(i));
  return "{\"" + side + "\": [" + list + "]}";
}

// Flags that would play a battle of their own: the refusal must still win.
const std::vector<std::string> Battle = {"-a", "Альфа:маг:1", "-d", "Бета:боец:2"};

std::vector<std::string> Flags(const char* flag, const std::string& fighter, int count) {
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.insert(args.end(), {flag, fighter});
  return args;
}

class BadInput : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return folder_.Write(name, bytes);
  }

  testing::TTempFolder folder_{"bad-input"};
};

TEST_F(BadInput, EachIsOneRussianLineOnStderrStatusTwoAndNothingOnStdout) {
  const std::string name199 = Repeat("Ж", 199);  // 398 bytes
  const std::string name200 = Repeat("Ж", 200);
  const std::string cut = "«" + Repeat("Ж", 20) + "…»";  // how a long name is quoted
  const std::string huge = Write("huge.json", "{}");
  std::filesystem::resize_file(huge, std::uintmax_t{100} << 20);  // sparse: nothing written

  std::vector<std::string> fileAndFlags = {"-r", Write("d150.json", Side("defenders", 150))};
  for (const auto& arg : Flags("-d", "Д:маг:7", 51)) fileAndFlags.push_back(arg);

  // Four fighters beyond category a side: too many states to solve.
  std::vector<std::string> champions = Flags("-a", "А:вампир:ВК", 4);
  for (const auto& arg : Flags("-d", "Д:боец:ВК", 4)) champions.push_back(arg);
  champions.push_back("--exact");

  // clang-format off
  std::vector<TCase> cases = {
      {"unknown class", With(Battle, {"-a", "Х:воин:1"}), 2,
       "«Х:воин:1» — неизвестный класс «воин»; ожидается маг, боец или вампир"},
      {"unknown level", With(Battle, {"-a", "Омега:маг:9"}), 2,
       "«Омега:маг:9» — неизвестный уровень «9»; ожидается ВК (или вк, vk) или число от 1 до 7"},
      {"201 by flags", Flags("-d", "Д:маг:7", 201), 2,
       "слишком много защищающихся: 201 (из файла 0, из -d 201); на стороне не больше 200"},
      {"201 by file and flags", fileAndFlags, 2,
       "слишком много защищающихся: 201 (из файла 150, из -d 51); на стороне не больше 200"},
      {"file of 201", {"-r", Write("a201.json", Side("attackers", 201))}, 2,
       "a201.json»: attackers: слишком много бойцов: 201 и более; на стороне не больше 200"},
      {"199 characters by flag", With(Battle, {"-a", name199 + ":маг:1", "-s", "1"}), 0, ""},
      {"200 characters by flag", With(Battle, {"-a", name200 + ":маг:1"}), 2,
       "— имя " + cut + " длиннее 199 символов (в нём 200)"},
      {"199 characters in file",
       {"-r", Write("n199.json", R"({"attackers": [)" + Entry(name199) + "]}"), "-s", "1"}, 0, ""},
      {"200 characters in file",
       {"-r", Write("n200.json", R"({"attackers": [)" + Entry(name200) + "]}")}, 2,
       "n200.json»: attackers[0].name: имя " + cut + " длиннее 199 символов (в нём 200)"},
      {"newline by flag", With(Battle, {"-a", "Аль\nфа:маг:1"}), 2,
       R"(в имени «Аль\x0Aфа» управляющий символ U+000A; в имени они недопустимы)"},
      {"newline in file",
       {"-r", Write("nl.json", R"({"defenders": [)" + Entry(R"(Аль\nфа)") + "]}")}, 2,
       R"(defenders[0].name: в имени «Аль\x0Aфа» управляющий символ U+000A)"},
      {"U+007F by flag", With(Battle, {"-d", "Аль\x7Fфа:боец:2"}), 2,
       R"(--defender: «Аль\x7Fфа:боец:2» — в имени «Аль\x7Fфа» управляющий символ U+007F)"},
      // C1 controls and the Unicode line separators are refused as C0 is,
      // and shown escaped, so the message neither breaks nor steers.
      {"CSI U+009B by flag", With(Battle, {"-a", "Аль\u009B2Jфа:маг:1"}), 2,
       R"(в имени «Аль\u009B2Jфа» управляющий символ U+009B; в имени они недопустимы)"},
      {"NEL U+0085 by flag", With(Battle, {"-d", "Аль\u0085фа:боец:2"}), 2,
       R"(в имени «Аль\u0085фа» управляющий символ U+0085)"},
      {"U+2028 in file",
       {"-r", Write("ls.json", R"({"defenders": [)" + Entry("Аль\u2028фа") + "]}")}, 2,
       R"(defenders[0].name: в имени «Аль\u2028фа» управляющий символ U+2028)"},
      // A name that would show reversed is refused, and the message shows
      // the character instead of turning itself around.
      {"U+202E by flag", With(Battle, {"-a", "Аль\u202Eфа:маг:1"}), 2,
       R"(--attacker: «Аль\u202Eфа:маг:1» — в имени «Аль\u202Eфа» управляющий символ U+202E)"},
      {"U+2029 escaped in file",
       {"-r", Write("ps.json", R"({"attackers": [)" + Entry(R"(Аль\u2029фа)") + "]}")}, 2,
       R"(attackers[0].name: в имени «Аль\u2029фа» управляющий символ U+2029)"},
      {"invalid UTF-8 in file",
       {"-r", Write("utf8.json", R"({"attackers": [)" + Entry("\xD0\xD0") + "]}")}, 2,
       "utf8.json»: не в кодировке UTF-8: байт 0xD0 на смещении 25 (строка 1, столбец 26; в "
       "Windows-1251 это «Р»); сохраните файл в кодировке UTF-8, "
#ifdef _WIN32
       "например в Блокноте: «Сохранить как», кодировка UTF-8"},
#else
       "например в текстовом редакторе («Сохранить как», кодировка UTF-8) или командой iconv "
       "-f WINDOWS-1251 -t UTF-8"},
#endif
      // A Cyrillic path reaches the file intact, as an argument and in the
      // refusal.
      {"Windows-1251 file under a Cyrillic name",
       {"-r", Write("Отряды/Старый редактор.json", "{\"attackers\": [{\"name\": \"\xC0\xEB\xFC\xF4\xE0\"")},
       2, "Отряды/Старый редактор.json»: не в кодировке UTF-8: байт 0xC0 на смещении 25"},
      {"Cyrillic path that plays", {"-r", Write("Отряды/Север.json", Side("attackers", 2)), "-s", "1"}, 0, ""},
      {"missing Cyrillic path", {"-r", folder_.Text() + "/Отряды/Нет такого.json"}, 2,
       "Отряды/Нет такого.json»: не найден; ожидается файл JSON с командами"},
      {"missing file", {"-r", "/nonexistent/roster.json", "--json"}, 2,
       "файл «/nonexistent/roster.json»: не найден; ожидается файл JSON с командами"},
      {"directory", With(Battle, {"-r", folder_.Path().string()}), 2,
       "файл «" + folder_.Path().string() + "»: это папка; ожидается файл JSON с командами"},
      {"empty file", {"-r", Write("empty.json", "")}, 2,
       "empty.json»: файл пуст; ожидается объект JSON со списками attackers и defenders"},
      {"not JSON", {"-r", Write("text.json", "attackers: Альфа")}, 2,
       "text.json»: не JSON: ошибка разбора, строка 1, столбец 1, у «a»"},
      // The parser stops at a letter's first byte; the message shows the
      // whole letter, not the byte.
      {"not JSON, a Cyrillic letter first", {"-r", Write("letter.json", "Гром и Молот")}, 2,
       "letter.json»: не JSON: ошибка разбора, строка 1, столбец 1, у «Г»"},
      {"not JSON, an emoji in place of a list",
       {"-r", Write("emoji.json", "{\"attackers\": \U0001F5E1}")}, 2,
       "emoji.json»: не JSON: ошибка разбора, строка 1, столбец 15, у «\"attackers\": \U0001F5E1»"},
      {"misspelt key",
       {"-r", Write("key.json", R"({"attackers": [{"nmae": "А", "class": "маг", "level": 1}]})")},
       2, "attackers[0]: неизвестный ключ «nmae»; допустимы name, class, level"},
      {"level of the wrong type",
       {"-r", Write("type.json", R"({"attackers": [)" + Entry("А", "маг", "[1]") + "]}")}, 2,
       "attackers[0].level: неизвестный уровень: массив; ожидается ВК"},
      {"level 8 after a good fighter",
       {"-r", Write("eight.json", R"({"attackers": [)" + Entry("А") + ", " +
                                      Entry("Б", "маг", R"("8")") + "]}"), "-s", "1"},
       2, "attackers[1].level: неизвестный уровень «8»"},
      {"100 MiB", {"-r", huge}, 2, "huge.json»: больше 4 МиБ; ожидается файл JSON с командами"},
      {"seed 2^32", With(Battle, {"--seed", "4294967296"}), 2,
       "--seed: «4294967296» — вне диапазона; ожидается целое число от 0 до 4294967295"},
      {"seed -1", With(Battle, {"-s", "-1"}), 2,
       "--seed: «-1» — вне диапазона; ожидается целое число от 0 до 4294967295"},
      {"seed abc", With(Battle, {"-s", "abc"}), 2,
       "--seed: «abc» — не число; ожидается целое число от 0 до 4294967295"},
      {"key without draws", With(Battle, {"-s", "42+"}), 2,
       "--seed: «42+» — не ключ битвы; ожидается ключ битвы ЗЕРНО+ЧИСЛО: зерно от 0 до "
       "4294967295 и число выборок от 0 до 1000000000, например 19962138+1234"},
      {"key with a sign", With(Battle, {"-s", "42+-1"}), 2, "--seed: «42+-1» — не ключ битвы"},
      {"key past its draws", With(Battle, {"-s", "42+1000000001"}), 2,
       "--seed: «42+1000000001» — не ключ битвы"},
      {"key seed 2^32", With(Battle, {"-s", "4294967296+0"}), 2, "--seed: «4294967296+0» — не ключ битвы"},
      {"key with odds", With(Battle, {"-s", "42+7", "--odds", "10"}), 2,
       "--seed: «42+7» — ключ одной битвы, а --odds играет битвы с зёрнами S, S + 1, …; "
       "ожидается зерно N"},
      {"odds 0", With(Battle, {"--odds", "0"}), 2,
       "--odds: «0» — вне диапазона; ожидается число битв от 1 до 1000000000"},
      {"odds -5", With(Battle, {"--odds", "-5"}), 2, "--odds: «-5» — вне диапазона; ожидается число битв"},
      {"odds abc", With(Battle, {"--odds", "abc"}), 2, "--odds: «abc» — не число; ожидается число битв"},
      {"jobs 0", With(Battle, {"--odds", "10", "--jobs", "0"}), 2,
       "--jobs: «0» — вне диапазона; ожидается число потоков от 1 до 1024"},
      {"jobs 1025", With(Battle, {"--odds", "10", "--jobs", "1025"}), 2,
       "--jobs: «1025» — вне диапазона; ожидается число потоков от 1 до 1024"},
      {"jobs without odds", With(Battle, {"--jobs", "2"}), 2,
       "параметр --jobs действует только вместе с --odds N"},
      {"exact with odds", With(Battle, {"--exact", "--odds", "10"}), 2,
       "параметр --exact не сочетается с --odds"},
      {"exact with seed", With(Battle, {"--exact", "-s", "5"}), 2,
       "параметр --exact не сочетается с --seed"},
      {"exact past the budget", champions, 2,
       "--exact: у битвы 252 047 376 состояний, а точный расчёт берёт не больше 10 000 000; "
       "оцените шансы розыгрышем: --odds"},
      {"misspelt option", With(Battle, {"--odd", "5"}), 2, "неизвестный параметр «--odd»; параметры: -a"},
  };
  // clang-format on
#ifdef _WIN32
  // An argument on Windows is UTF-16, and the one that is no text holds a
  // lone surrogate (here in the three bytes UTF-8 would give it), shown by
  // those bytes, as every refusal shows what is no UTF-8.
  cases.push_back(
      {"lone surrogate by flag", With(Battle, {"-a", "Аль\xED\xA0\x80фа:маг:1"}), 2,
       R"(аргумент «Аль\xED\xA0\x80фа:маг:1» — не текст: в нём одиночный суррогат UTF-16)"});
#else
  cases.push_back({"invalid UTF-8 by flag", With(Battle, {"-a", "\xD0\xD0:маг:1"}), 2,
                   R"(имя «\xD0\xD0» не в кодировке UTF-8)"});
  // Root reads any file whatever its mode, so the refusal shows only for
  // other users.
  if (::geteuid() != 0) {
    const std::string locked = Write("locked.json", "{}");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({"unreadable",
                     {"-r", locked},
                     2,
                     "locked.json»: не открывается для чтения; ожидается файл JSON"});
  }
#endif

  for (const auto& [label, args, status, fragment] : cases) {
    SCOPED_TRACE(label);
    const TRun run = RunProgram(args);
    EXPECT_EQ(run.Status, status);
    if (status == 0) {
      EXPECT_NE(run.Out, "");
      EXPECT_EQ(run.Err, "");
      continue;
    }
    EXPECT_EQ(run.Out, "");
    ASSERT_FALSE(run.Err.empty());
    EXPECT_EQ(run.Err.back(), '\n');
    const std::string line = run.Err.substr(0, run.Err.size() - 1);
    EXPECT_TRUE(testing::IsRussianLine(line));
    EXPECT_EQ(line.rfind("tarvela-battles-cli: ", 0), 0u) << line;
    EXPECT_NE(line.find(fragment), std::string::npos) << line;
    // Each part of the line says its own thing once («--attacker: «…» —»,
    // not «--attacker: --attacker: «…» —»).
    const std::size_t start = std::string_view("tarvela-battles-cli: ").size();
    if (const auto colon = line.find(": ", start); colon != std::string::npos) {
      const std::string part = line.substr(start, colon + 2 - start);
      EXPECT_NE(line.compare(colon + 2, part.size(), part), 0) << line;
    }
  }
}

// Files up to the size limit built to cost the reader time or memory: each
// is accepted or refused, the same as a small file of its kind, in one pass
// and little memory: the program runs under a limit on its address space
// of 40 MB, a tenth of what a parse tree of such a file took. The time each
// took is reported, not asserted.
TEST_F(BadInput, HostileRosterFilesAreSettledInOnePass) {
  const std::size_t limit = MaxRosterFileBytes;
  // Fills `body` with `piece` as often as it fits with `tail` in the limit.
  const auto fill = [limit](std::string head, const std::string& piece, const std::string& tail) {
    while (head.size() + piece.size() + tail.size() <= limit) head += piece;
    return head + tail;
  };
  std::string fighters;
  for (int i = 0; i < 200; ++i) fighters += (i ? ", " : "") + Entry("Б" + std::to_string(i));
  const std::string valid =
      R"({"attackers": [)" + fighters + R"(], "defenders": [)" + fighters + "]}";
  struct THostile {
    std::string Label;
    std::string Text;
    std::string Fragment;  // of the refusal; empty for a file that plays
  };
  const THostile files[] = {
      {"1.4 million empty objects", fill(R"({"attackers": [{})", ", {}", "]}"),
       "attackers[0]: нет ключа «name»"},
      {"200 fighters, then a million empty objects",
       fill(R"({"defenders": [)" + fighters, ", {}", "]}"),
       "defenders: слишком много бойцов: 201 и более"},
      {"an object of empty objects", fill("{\"k0\": {}", ", \"k\": {}", "}"),
       "неизвестный ключ «k0»"},
      {"a fighter of repeated keys",
       fill(R"({"attackers": [{"name": "А")", R"(, "name": "А")", "}]}"),
       "attackers[0].name: ключ повторяется"},
      {"4 million unclosed brackets", std::string(limit, '['), "ожидается объект JSON"},
      {"2 million nested lists", std::string(limit / 2, '[') + std::string(limit / 2, ']'),
       "ожидается объект JSON"},
      {"nested lists inside a fighter",
       R"({"attackers": [{"name": )" + std::string(limit / 2 - 30, '['),
       "attackers[0].name: ожидается строка"},
      {"a name of 4 MiB",
       fill(R"({"attackers": [{"name": ")", "Ж", R"(", "class": "маг", "level": 1}]})"),
       "attackers[0].name: имя"},
      {"a roster, a NUL and garbage",
       valid + std::string(1, '\0') + std::string(limit - valid.size() - 1, 'x'), "нулевой байт"},
      {"a roster of 200 against 200 in blanks", fill(valid, " ", ""), ""},
  };
  for (const THostile& file : files) {
    SCOPED_TRACE(file.Label);
    ASSERT_LE(file.Text.size(), limit);
    std::vector<std::string> argv = {testing::ProgramPath(), "-r", Write("hostile.json", file.Text),
                                     "--seed", "1"};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(_WIN32)
    // Room for the file, its 400 fighters and a battle, not for a parse
    // tree of the file. (Sanitizers reserve far more address space, and
    // Windows has no such limit to set.)
    argv.insert(argv.begin(), {"/bin/sh", "-c", "ulimit -v 40000; exec \"$0\" \"$@\""});
#endif
    const TRun run = testing::Spawn(argv);
    std::printf("[ figure ] %s: %.3f s\n", file.Label.c_str(), run.Seconds);
    if (file.Fragment.empty()) {
      EXPECT_EQ(run.Status, 0) << run.Err;
      EXPECT_NE(run.Out, "");
      continue;
    }
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(file.Fragment), std::string::npos) << run.Err.substr(0, 300);
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1);
  }
}

}  // namespace
}  // namespace tarvela::cli
