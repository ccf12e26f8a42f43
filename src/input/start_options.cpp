/*
 * Registers the shared start options on a command line. Each option carries a Take callback that
 * stores its value in the caller's TStartOptions, parsing fighters and seeds on the way; Fighters
 * copies the parsed fighters out of such arguments, in order.
 */
#include "start_options.h"

#include <limits>

#include "input/key_text.h"

namespace tarvela {

std::vector<TFighter> Fighters(const std::vector<TFighterArg>& args) {
  std::vector<TFighter> fighters;
  fighters.reserve(args.size());
  for (const TFighterArg& arg : args) fighters.push_back(arg.Fighter);
  return fighters;
}

// The callbacks hold `options` by reference, so it must outlive any use `line` makes of them;
// `names` is read only during this call.
void AddStartOptions(TCommandLine& line, TStartOptions& options, const TStartOptionNames& names) {
  // emplace_back builds a TFighterArg from the text, so a malformed fighter throws from the
  // callback and nothing is added.
  line.Add({.Long = "--attacker",
            .Short = "-a",
            .Repeats = true,
            .Expected = "ИМЯ:КЛАСС:УРОВЕНЬ, например Альфа:маг:ВК",
            .Brief = "ИМЯ:КЛАСС:УРОВЕНЬ",
            .Take = [&options](const std::string& text) { options.Attackers.emplace_back(text); }});
  line.Add({.Long = "--defender",
            .Short = "-d",
            .Repeats = true,
            .Expected = "ИМЯ:КЛАСС:УРОВЕНЬ, например Бета:боец:3",
            .Brief = "ИМЯ:КЛАСС:УРОВЕНЬ",
            .Take = [&options](const std::string& text) { options.Defenders.emplace_back(text); }});
  if (names.RosterOption) {
    line.Add({.Long = "--roster",
              .Short = "-r",
              .Expected = "путь к файлу JSON с командами",
              .Take = [&options](const std::string& path) { options.RosterFile = path; }});
  }
  line.Add({.Long = "--seed",
            .Short = names.SeedLetter ? "-s" : "",
            .Expected = "целое число от 0 до " +
                        std::to_string(std::numeric_limits<std::uint32_t>::max()) +
                        " или ключ битвы ЗЕРНО+ЧИСЛО",
            .Brief = "зерно или ключ битвы",
            .Take = [&options](const std::string& text) {
              // Parsed first: when ParseBattleKey throws, neither Seed nor SeedText changes.
              options.Seed = ParseBattleKey(text);
              options.SeedText = text;
            }});
}

}  // namespace tarvela
