/*
 * Turns the argument list into a checked TOptions, and builds the help and version texts.
 * ParseOptions first looks for the platform's help words, then registers each option with the
 * function that stores its value, reads the words, and last refuses combinations that do not go
 * together. The parsers and the texts draw on the same limit constants, so a changed limit shows
 * in the refusals and the help alike. A request for help or version returns before the combination
 * checks.
 */
#include "options.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/battle_key.h"
#include "engine/odds.h"
#include "engine/text.h"
#include "input/command_line.h"
#include "input/count.h"
#include "input/input_error.h"
#include "platform.h"
#include "rosterfile/roster.h"
#include "seal/sealed_seed.h"

#ifndef TARVELA_VERSION
// The build may define this as a quoted string; without it --version prints "tarvela-battles-cli
// unknown".
#define TARVELA_VERSION "unknown"
#endif

namespace tarvela::cli {

namespace {

// Must stay above SeedExpected: constants of one file are initialised in the order they stand, and
// the next line reads this one.
const std::string MaxSeedText = std::to_string(std::numeric_limits<std::uint32_t>::max());
const std::string SeedExpected = "целое число от 0 до " + MaxSeedText;
const std::string OddsExpected = "число битв от 1 до " + std::to_string(MaxOddsBattles);
const std::string JobsExpected = "число потоков от 1 до " + std::to_string(MaxOddsJobs);

// The refusal of what is wrong with the words themselves.
std::string Words(const TWordFault& fault, const std::vector<TOption>& options) {
  // fault.Option is read only for MissingValue, Repeated and ValueToFlag, so it must be set for
  // those three; the other kinds do without it.
  switch (fault.Kind) {
    case EWordFault::UnknownOption: {
      // Every option by its shortest name: "-a, -d, ..., --version".
      std::string list;
      for (const TOption& option : options) {
        if (!list.empty()) list += ", ";
        // An option with no letter is listed by its long name: --help appears as -h, but --odds as
        // --odds.
        list += option.Short.empty() ? option.Long : option.Short;
      }
      return "неизвестный параметр " + Quote(fault.Word) + "; параметры: " + list;
    }
    case EWordFault::MissingValue:
      return "у параметра " + fault.Option->Long + " нет значения; ожидается " +
             fault.Option->Expected;
    case EWordFault::Repeated:
      return "параметр " + fault.Option->Long + " можно указать только один раз";
    case EWordFault::ValueToFlag:
      return "параметр " + fault.Option->Long + " не принимает значения, а дано " +
             Quote(fault.Word);
    case EWordFault::Stray:
      return "лишний аргумент " + Quote(fault.Word) +
             "; каждое значение идёт после своего параметра, например -a " + Quote("Альфа:маг:ВК");
    case EWordFault::StrayAfterEnd:
      return "лишний аргумент " + Quote(fault.Word) +
             " после «--»: «--» заканчивает параметры, а других аргументов программа не принимает";
  }
  // Reached only by a Kind that none of the cases names, since each case returns; it keeps the
  // function from ending without a value.
  return {};
}

}  // namespace

std::uint32_t ParseSeed(std::string_view text) {
  // The upper bound is the type's own maximum, so the cast changes no value: 4294967295 passes,
  // 4294967296 is refused.
  return static_cast<std::uint32_t>(
      ParseCount(text, 0, std::numeric_limits<std::uint32_t>::max(), SeedExpected));
}

std::uint64_t ParseOdds(std::string_view text) {
  // The range starts at 1, so --odds 0 is refused here and a run has at least one battle to count.
  return ParseCount(text, 1, MaxOddsBattles, OddsExpected);
}

std::int32_t ParseJobs(std::string_view text) {
  return static_cast<std::int32_t>(
      ParseCount(text, 1, static_cast<std::uint64_t>(MaxOddsJobs), JobsExpected));
}

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  // The platform's own words for the help count as -h does, anywhere
  // before "--".
  for (const std::string& arg : args) {
    // Words after "--" are not options, so a help word there is left for the parser to refuse as
    // stray.
    if (arg == "--") break;
    // Looked for before any parsing, so nothing else in the arguments is refused. It also matches
    // a word that stands as another option's value: with -a /? on Windows the help wins.
    if (IsSystemHelpWord(arg)) {
      options.Help = true;
      return options;
    }
  }
  TCommandLine line({.Words = Words, .JoinedShortValues = true, .EmptyIsNoValue = true});
  AddStartOptions(line, options, {.SeedLetter = true, .RosterOption = true});
  // Makes the action of a plain switch. The lambda holds a reference to the field of options, not
  // a copy, so options has to stay alive and in place until line.Read is done.
  const auto flag = [](bool& set) { return [&set](const std::string&) { set = true; }; };
  // Switches may repeat, since setting true twice changes nothing; --odds and --jobs do not ask
  // for that, as a second value would contradict the first.
  line.Add({.Long = "--json", .TakesValue = false, .Repeats = true, .Take = flag(options.Json)});
  line.Add({.Long = "--odds",
            .Expected = OddsExpected,
            .Take = [&options](const std::string& text) { options.Odds = ParseOdds(text); }});
  // Only stored here. Whether --odds is given too is checked after all words are read, so --jobs 4
  // --odds 10 works in either order.
  line.Add({.Long = "--jobs",
            .Expected = JobsExpected,
            .Take = [&options](const std::string& text) { options.Jobs = ParseJobs(text); }});
  line.Add({.Long = "--exact", .TakesValue = false, .Repeats = true, .Take = flag(options.Exact)});
  AddSealOptions(line, options.Sealed);
  line.Add({.Long = "--help",
            .Short = "-h",
            .TakesValue = false,
            .Repeats = true,
            .Answers = true,
            .Take = flag(options.Help)});
  line.Add({.Long = "--version",
            .TakesValue = false,
            .Repeats = true,
            .Answers = true,
            .Take = flag(options.Version)});
  line.Read(args);
  // The version is asked for, whatever else is.
  if (options.Version) options.Help = false;
  // Leaves before the checks below, so --exact --odds 5 --help shows the help instead of refusing
  // the pair.
  if (options.Help || options.Version) return options;
  // Battle i of an odds run is the battle of the seed S + i from its start;
  // a key names one battle part way into a sequence.
  if (options.Odds && options.Seed && options.Seed->Draws != 0) {
    // The key 42+5 has Draws 5 and ends here; 42+0 has Draws 0 and goes on as the base seed S,
    // like a plain 42.
    throw TInputError("--seed: " + Quote(options.SeedText) +
                      " — ключ одной битвы, а --odds играет битвы с зёрнами S, S + 1, …; "
                      "ожидается зерно N");
  }
  // The checks run in a fixed order and the first that fits is reported, whatever the order of the
  // arguments: --exact --seed 1 --odds 5 complains of --odds, not of --seed.
  if (options.Exact && options.Odds) {
    throw TInputError(
        "параметр --exact не сочетается с --odds: точные шансы считаются без розыгрыша битв");
  }
  if (options.Exact && options.Seed) {
    throw TInputError(
        "параметр --exact не сочетается с --seed: точные шансы не зависят от случайных чисел");
  }
  // With --exact --jobs 4 the refusal comes from here, as --exact has no check of its own for
  // threads.
  if (options.Jobs && !options.Odds) {
    throw TInputError("параметр --jobs действует только вместе с --odds N");
  }
  // Gets the whole of options, not just Sealed, and runs last, so the conflicts above are reported
  // before any it finds.
  CheckSealOptions(options);
  return options;
}

std::string VersionText() { return std::string(ProgramName) + " " + TARVELA_VERSION; }

// Fills marks such as {seed} in a fixed template. The template itself has no final newline: the
// one that ends the help has to come from HelpStoppedStatus().
std::string HelpText() {
  // The limits come from the constants; the layout is for their widths.
  std::string text = R"(Использование: tarvela-battles-cli [параметры]

Играет одну битву атакующих с защищающимися и выводит её ход, пустую строку
и итоги, как их показывает окно программы. С --odds N играет N битв и выводит
шансы сторон, с --exact вычисляет их точно.

Параметры:
  -a, --attacker ИМЯ:КЛАСС:УРОВЕНЬ  добавить атакующего (можно повторять,
                                    порядок сохраняется)
  -d, --defender ИМЯ:КЛАСС:УРОВЕНЬ  добавить защищающегося (можно повторять)
  -r, --roster ФАЙЛ                 взять обе команды из файла JSON; его бойцы
                                    идут раньше бойцов из -a и -d
  -s, --seed N                      зерно случайных чисел, от 0 до {seed};
                                    без него берётся время суток UTC
                                    в миллисекундах, и зерно пишется в stderr
  -s, --seed ЗЕРНО+ЧИСЛО            ключ битвы из окна программы: зерно и
                                    сколько выборок пропустить перед битвой
                                    (от 0 до {draws}); ЗЕРНО+0 — то же,
                                    что --seed ЗЕРНО
      --json                        вывести один объект JSON вместо текста
      --odds N                      сыграть N битв (от 1 до {battles}) без
                                    хода боя и вывести шансы сторон; битва i
                                    (счёт с нуля) играется с зерном S + i,
                                    где S — зерно --seed, ровно так, как её
                                    сыграл бы --seed с этим зерном
      --jobs J                      сколько потоков занять для --odds (от 1
                                    до {jobs}; по умолчанию все доступные ядра);
                                    от J цифры не зависят
      --exact                       вычислить по правилам, без розыгрыша,
                                    точные шансы сторон, исход для каждого
                                    бойца и среднее число ходов: любые 3 на 3,
                                    битвы крупнее — до 10000000 состояний и
                                    6 бойцов на сторону; не сочетается с --odds
                                    и --seed

Запечатанная битва: зерно, которого не мог выбрать ни один игрок.
      --make-seal ФАЙЛ              сделать печать: записать новый секрет
                                    в ФАЙЛ (файла с таким именем быть
                                    не должно) и вывести пост с печатью
      --reveal ФАЙЛ                 раскрыть битву секретом из ФАЙЛА:
                                    с --words, --number и обеими командами
                                    выводит битву так, как её вывел бы
                                    --seed с её зерном
      --seal ПЕЧАТЬ                 проверить раскрытую битву: печать и
      --secret СЕКРЕТ               секрет, как их опубликовали (64
                                    шестнадцатеричные цифры), с --words,
                                    --number и командами; выводит вердикт
                                    и битву; у двоих запечатавших по два
                                    --seal и --secret в порядке печатей
      --words СЛОВА                 слова, которые после печати дал тот,
                                    кто не знает секрета (одна строка до
                                    {words} символов; у двоих — не обязательны)
      --number N                    номер битвы под печатью, от 1 до
                                    {number}; без него 1
      --post ФОРМАТ                 пост для темы: plain (текст), bbcode
                                    (форум) или markdown (чат); с --make-seal
                                    формат поста с печатью (без него plain),
                                    с --reveal и --seal вывести пост с итогом
                                    вместо битвы

  {help}                    эта справка
      --version                     версия программы

ИМЯ может быть пустым и содержать двоеточия: строка делится по двум последним.
КЛАСС: {classes}.
УРОВЕНЬ: ВК (или вк, vk), вне категорий и сильнейший, либо число от 1 до 7,
7 — самый слабый. На стороне не больше {fighters} бойцов, в имени не больше
{name} символов.

Файл команд (списки можно опускать, уровень можно дать и числом):
  {"attackers": [{"name": "Альфа", "class": "маг", "level": "ВК"}],
   "defenders": [{"name": "Бета", "class": "боец", "level": 3}]}

JSON на выходе: {"seed": N, "log": [...], "results": [...],
                 "winner": "attackers" или "defenders", "turns": N}

JSON для --odds: {"battles": N, "seed": S, "attackers_won": A, "defenders_won": D,
  "attackers_rate": ..., "attackers_ci95": [от, до], "defenders_rate": ...,
  "defenders_ci95": [от, до], "turns": {"mean": ..., "median": ..., "max": ...},
  "fighters": [{"side": ..., "name": ..., "in_fight_rate": ...}, ...],
  "underdog_seed": зерно или null}

JSON для --reveal и --seal: объект битвы и "sealed": {"seals": [...],
  "secrets": [...], "words": ..., "number": N}; для --seal ещё "verdict": [...],
  с --post ещё "post": текст поста

JSON для --exact (вероятности от 0 до 1): {"draws": "generator",
  "states": N, "attackers_win": ..., "defenders_win": ..., "turns_mean": ...,
  "fighters": [{"side": ..., "name": ..., "in_fight": ..., "paralysed": ...,
  "unconscious": ...}, ...]}

Примеры:
{examples}
ФАЙЛ «-» — стандартный ввод. «--» заканчивает параметры; аргументов помимо
параметров программа не принимает. Без аргументов выводит эту справку.

Код выхода: 0 — битва сыграна, 1 — вывод не записан, не удалось запустить
поток, не хватило памяти или не записан файл секрета (--make-seal),
2 — ошибка во входных данных, {stopped})";
  // Each mark here must stand in the template exactly once, so a new limit needs both a mark in
  // the text and a row here. The JSON samples use braces as well, which is why a mark is matched
  // whole, with its closing brace.
  const std::pair<std::string_view, std::string> limits[] = {
      {"{seed}", MaxSeedText},
      {"{draws}", std::to_string(MaxKeyDraws)},
      {"{battles}", std::to_string(MaxOddsBattles)},
      {"{jobs}", std::to_string(MaxOddsJobs)},
      {"{fighters}", std::to_string(MaxFighters)},
      {"{name}", std::to_string(MaxNameLength)},
      {"{words}", std::to_string(MaxWordsLength)},
      {"{number}", std::to_string(MaxSealedNumber)},
      {"{classes}", ClassChoices() + " (или " + EnglishClassChoices() + ")"},
      {"{help}", std::string(HelpFlags())},
      {"{examples}", std::string(HelpExamples())},
      {"{stopped}", std::string(HelpStoppedStatus())},
  };
  // Only the first occurrence is replaced, so a mark used twice would stay visible the second
  // time; for a mark the text lacks, find returns npos and replace throws std::out_of_range. With
  // {seed}, six characters give way to the ten of 4294967295.
  for (const auto& [mark, value] : limits) text.replace(text.find(mark), mark.size(), value);
  return text;
}

}  // namespace tarvela::cli
