#include "app/command_line.h"

#include "app/form1.h"
#include "input/input_error.h"
#include "input/key_text.h"

namespace {

const std::string Usage = "; ожидается: tarvela-battles [--seed N] [СОСТАВ.json]";

tarvela::TBattleKey ReadSeed(const std::string& text) {
  try {
    return tarvela::ParseBattleKey(text);
  } catch (const tarvela::TInputError& error) {
    throw tarvela::TInputError(std::string("--seed: ") + error.what());
  }
}

}  // namespace

TStartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  TStartOptions options;
  const auto takeFile = [&options](const std::string& argument) {
    if (options.RosterFile) {
      throw tarvela::TInputError(tarvela::QuoteWhole(argument) +
                                 " — лишний аргумент: файл состава уже дан (" +
                                 tarvela::QuoteWhole(*options.RosterFile) + ")" + Usage);
    }
    options.RosterFile = argument;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      // The end of the options, as on the command line: what follows is a
      // file, even one whose name starts with '-'.
      for (++i; i < arguments.size(); ++i) takeFile(arguments[i]);
    } else if (argument == "--seed" || argument.starts_with("--seed=")) {
      if (options.Seed) throw tarvela::TInputError("--seed дан дважды" + Usage);
      if (argument == "--seed") {
        if (i + 1 == arguments.size()) {
          throw tarvela::TInputError("--seed без значения; ожидается зерно или ключ битвы");
        }
        options.Seed = ReadSeed(arguments[++i]);
      } else {
        options.Seed = ReadSeed(argument.substr(7));
      }
    } else if (argument.starts_with("-") && argument != "-") {
      throw tarvela::TInputError(tarvela::Quote(argument) + " — неизвестный параметр" + Usage);
    } else {
      takeFile(argument);
    }
  }
  return options;
}

void ApplyStartOptions(TForm1& form, const TStartOptions& options) {
  if (options.Seed) form.SeekRun(*options.Seed);
  if (options.RosterFile) form.OpenRoster(*options.RosterFile);
}
