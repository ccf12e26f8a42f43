#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "engine/battle_key.h"
#include "engine/odds.h"
#include "engine/text.h"
#include "input/count.h"
#include "input/input_error.h"
#include "input/key_text.h"
#include "platform.h"
#include "rosterfile/roster.h"
#include "seal/sealed_seed.h"

#ifndef TARVELA_VERSION
#define TARVELA_VERSION "unknown"
#endif

namespace tarvela::cli {

namespace {

const std::string MaxSeedText = std::to_string(std::numeric_limits<std::uint32_t>::max());
const std::string SeedExpected = "целое число от 0 до " + MaxSeedText;
const std::string OddsExpected = "число битв от 1 до " + std::to_string(MaxOddsBattles);
const std::string JobsExpected = "число потоков от 1 до " + std::to_string(MaxOddsJobs);
const std::string SeedOrKeyExpected = SeedExpected + " или ключ битвы ЗЕРНО+ЧИСЛО";
const std::string SealNumberExpected =
    "номер битвы под печатью, от 1 до " + std::to_string(MaxSealedNumber);

// What each option with a value expects, for the messages about a missing
// value. Keyed by the long name, as CLI11 names an option in its errors.
struct TOptionValue {
  std::string_view Name;
  std::string_view Expected;
};

const TOptionValue OptionValues[] = {
    {"--attacker", "ИМЯ:КЛАСС:УРОВЕНЬ, например Альфа:маг:ВК"},
    {"--defender", "ИМЯ:КЛАСС:УРОВЕНЬ, например Бета:боец:3"},
    {"--roster", "путь к файлу JSON с командами"},
    {"--seed", SeedOrKeyExpected},
    {"--odds", OddsExpected},
    {"--jobs", JobsExpected},
    {"--make-seal", "имя нового файла секрета"},
    {"--reveal", "файл секрета, который записал --make-seal"},
    {"--seal", "печать из 64 шестнадцатеричных цифр"},
    {"--secret", "секрет из 64 шестнадцатеричных цифр"},
    {"--words", "слова, одна строка текста"},
    {"--number", SealNumberExpected},
    {"--post", "формат поста: plain, bbcode или markdown"},
};

// "-a, -d, ..., --version": every option by its shortest name.
std::string OptionList(const CLI::App& app) {
  std::string list;
  for (const CLI::Option* option : app.get_options()) {
    if (!list.empty()) list += ", ";
    list += option->get_snames().empty() ? "--" + option->get_lnames().front()
                                         : "-" + option->get_snames().front();
  }
  return list;
}

std::string_view ExpectedValue(std::string_view option) {
  for (const auto& entry : OptionValues) {
    if (entry.Name == option) return entry.Expected;
  }
  return "значение";
}

// Runs one of our parsers on an option's value as CLI11 reads it, so that
// the value is parsed once; the parser's TInputError becomes CLI11's
// error for the option, already in Russian.
template <typename TParse>
auto Parsed(std::string_view option, TParse parse) {
  return [option, parse](const std::string& value) {
    try {
      parse(value);
    } catch (const TInputError& error) {
      throw CLI::ValidationError(std::string(option), error.what());
    }
  };
}

// The text between `before` and `after` in CLI11's message, or empty.
std::string_view Between(std::string_view text, std::string_view before, std::string_view after) {
  const auto start = text.find(before);
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start + before.size());
  return after.empty() ? text : text.substr(0, text.find(after));
}

// CLI11 words its errors in English; the user reads them in Russian. Each
// kind of error CLI11 can raise here is told again with the option or the
// value it is about.
std::string Translate(const CLI::ParseError& error, const CLI::App& app,
                      const std::vector<std::string>& args) {
  const std::string_view what = error.what();
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // "--seed: " followed by the message of our own check. A check run on
    // each value of a repeated option (-a, -d) gets the option's name put
    // in front of it once more by CLI11: it is said once.
    std::string message(what);
    const auto colon = message.find(": ");
    if (colon != std::string::npos &&
        message.compare(colon + 2, colon + 2, message, 0, colon + 2) == 0) {
      message.erase(0, colon + 2);
    }
    return message;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // "json was given a disallowed flag override": a value given to a flag.
    const auto override = what.find(" was given a disallowed flag override");
    if (override != std::string_view::npos) {
      const std::string name = "--" + std::string(what.substr(0, override));
      const auto given = std::find_if(args.begin(), args.end(), [&](const std::string& arg) {
        return arg.starts_with(name + "=");
      });
      return "параметр " + name + " не принимает значения" +
             (given != args.end() ? ", а дано " + Quote(given->substr(name.size() + 1))
                                  : std::string());
    }
    const std::string name(what.substr(0, what.find(':')));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option != nullptr && option->count() > 1) {
      return "параметр " + name + " можно указать только один раз";
    }
    return "у параметра " + name + " нет значения; ожидается " + std::string(ExpectedValue(name));
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    // "Could not convert: --name = value", from an option with a typed value.
    const auto name = Between(what, "Could not convert: ", " = ");
    if (!name.empty()) {
      return "--" + std::string(name.substr(name.find_first_not_of('-'))) + ": " +
             Quote(Between(what, " = ", "")) + " — не подходит; ожидается " +
             std::string(ExpectedValue(name));
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::vector<std::string> extras = app.remaining();
    std::erase(extras, "--");
    // "--" ends the options: every word after it is an argument of its own,
    // even one that starts with '-', and the program takes none.
    const auto end = std::find(args.begin(), args.end(), "--");
    if (!extras.empty() && end != args.end() &&
        std::find(end + 1, args.end(), extras.front()) != args.end()) {
      return "лишний аргумент " + Quote(extras.front()) +
             " после «--»: «--» заканчивает параметры, а других аргументов программа не принимает";
    }
    const auto unknown = std::find_if(extras.begin(), extras.end(), [](const std::string& arg) {
      return arg.size() > 1 && arg[0] == '-';
    });
    if (unknown != extras.end()) {
      return "неизвестный параметр " + Quote(*unknown) + "; параметры: " + OptionList(app);
    }
    if (!extras.empty()) {
      return "лишний аргумент " + Quote(extras.front()) +
             "; каждое значение идёт после своего параметра, например -a " + Quote("Альфа:маг:ВК");
    }
  }
  return "не удалось разобрать командную строку; справка: " + std::string(ProgramName) + " --help";
}

}  // namespace

std::uint32_t ParseSeed(std::string_view text) {
  return static_cast<std::uint32_t>(
      ParseCount(text, 0, std::numeric_limits<std::uint32_t>::max(), SeedExpected));
}

std::uint64_t ParseOdds(std::string_view text) {
  return ParseCount(text, 1, MaxOddsBattles, OddsExpected);
}

std::int32_t ParseJobs(std::string_view text) {
  return static_cast<std::int32_t>(
      ParseCount(text, 1, static_cast<std::uint64_t>(MaxOddsJobs), JobsExpected));
}

// CLI11 reads some forms of an option in more than one way: a flag given
// a value it happens to hold (--json=true) or an empty one (--json=) is
// taken, another (--json=false) is refused; an empty value after '='
// (--seed=) takes the next word for the value. Each is refused here alike,
// before CLI11 reads the words. What follows "--" is not an option.
void RefuseUnevenForms(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return;
    const auto equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string::npos) continue;
    const std::string name = arg.substr(0, equals);
    if (name == "--json" || name == "--exact") {
      throw TInputError("параметр " + name + " не принимает значения, а дано " +
                        Quote(arg.substr(equals + 1)));
    }
    const bool known =
        std::any_of(std::begin(OptionValues), std::end(OptionValues),
                    [&name](const TOptionValue& entry) { return entry.Name == name; });
    if (known && equals + 1 == arg.size()) {
      throw TInputError("у параметра " + name + " нет значения; ожидается " +
                        std::string(ExpectedValue(name)));
    }
  }
}

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  // The platform's own words for the help count as -h does, anywhere
  // before "--".
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (IsSystemHelpWord(arg)) {
      options.Help = true;
      return options;
    }
  }
  RefuseUnevenForms(args);
  std::string rosterFile;
  std::string seedText;
  std::vector<std::string> attackers;
  std::vector<std::string> defenders;

  CLI::App app{std::string(ProgramName)};
  // Each -a or -d takes exactly one value; a second word is an error, not
  // a second fighter.
  app.add_option("-a,--attacker", attackers)
      ->allow_extra_args(false)
      ->each(Parsed("--attacker",
                    [&options](const std::string& text) { options.Attackers.emplace_back(text); }));
  app.add_option("-d,--defender", defenders)
      ->allow_extra_args(false)
      ->each(Parsed("--defender",
                    [&options](const std::string& text) { options.Defenders.emplace_back(text); }));
  app.add_option("-r,--roster", rosterFile);
  app.add_option_function<std::string>(
      "-s,--seed", Parsed("--seed", [&options, &seedText](const std::string& text) {
        const TBattleKey key = ParseBattleKey(text);
        options.Seed = key.Seed;
        options.SeedDraws = key.Draws;
        seedText = text;
      }));
  app.add_flag("--json", options.Json)->disable_flag_override();
  app.add_option_function<std::string>(
      "--odds",
      Parsed("--odds", [&options](const std::string& text) { options.Odds = ParseOdds(text); }));
  app.add_option_function<std::string>(
      "--jobs",
      Parsed("--jobs", [&options](const std::string& text) { options.Jobs = ParseJobs(text); }));
  app.add_flag("--exact", options.Exact)->disable_flag_override();
  TSealOptions& sealed = options.Sealed;
  app.add_option("--make-seal", sealed.MakeSeal);
  app.add_option("--reveal", sealed.RevealFiles)->allow_extra_args(false);
  std::vector<std::string> sealTexts;
  std::vector<std::string> secretTexts;
  app.add_option("--seal", sealTexts)
      ->allow_extra_args(false)
      ->each(Parsed("--seal", [&sealed](const std::string& text) {
        sealed.Seals.push_back(ParseSeal(text));
      }));
  app.add_option("--secret", secretTexts)
      ->allow_extra_args(false)
      ->each(Parsed("--secret", [&sealed](const std::string& text) {
        sealed.Secrets.push_back(ParseSecret(text));
      }));
  app.add_option_function<std::string>("--words",
                                       Parsed("--words", [&sealed](const std::string& text) {
                                         CheckWords(text);
                                         sealed.Words = text;
                                       }));
  app.add_option_function<std::string>("--number",
                                       Parsed("--number", [&sealed](const std::string& text) {
                                         sealed.Number = ParseSealedNumber(text);
                                       }));
  app.add_option_function<std::string>("--post",
                                       Parsed("--post", [&sealed](const std::string& text) {
                                         sealed.Post = ParsePostFormat(text);
                                       }));
  app.set_help_flag("-h,--help");
  app.set_version_flag("--version", VersionText());

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    options.Help = true;
    return options;
  } catch (const CLI::CallForVersion&) {
    options.Version = true;
    return options;
  } catch (const CLI::ParseError& error) {
    throw TInputError(Translate(error, app, args));
  }
  if (app.count("--roster") > 0) options.RosterFile = rosterFile;
  // Battle i of an odds run is the battle of the seed S + i from its start;
  // a key names one battle part way into a sequence.
  if (options.Odds && options.SeedDraws != 0) {
    throw TInputError("--seed: " + Quote(seedText) +
                      " — ключ одной битвы, а --odds играет битвы с зёрнами S, S + 1, …; "
                      "ожидается зерно N");
  }
  if (options.Exact && options.Odds) {
    throw TInputError(
        "параметр --exact не сочетается с --odds: точные шансы считаются без розыгрыша битв");
  }
  if (options.Exact && options.Seed) {
    throw TInputError(
        "параметр --exact не сочетается с --seed: точные шансы не зависят от случайных чисел");
  }
  if (options.Jobs && !options.Odds) {
    throw TInputError("параметр --jobs действует только вместе с --odds N");
  }
  CheckSealOptions(options);
  return options;
}

std::string VersionText() { return std::string(ProgramName) + " " + TARVELA_VERSION; }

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
  for (const auto& [mark, value] : limits) text.replace(text.find(mark), mark.size(), value);
  return text;
}

}  // namespace tarvela::cli
