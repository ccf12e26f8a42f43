#include "app/command_line.h"

#include "app/form1.h"
#include "commands/link.h"
#include "input/input_error.h"
#include "input/key_text.h"
#include "rosterfile/roster.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"

namespace {

const std::string Usage =
    "; ожидается: tarvela-battles [--seed N] [-a ИМЯ:КЛАСС:УРОВЕНЬ]... "
    "[-d ИМЯ:КЛАСС:УРОВЕНЬ]... [--] [СОСТАВ.json]";

tarvela::TBattleKey ReadSeed(const std::string& text) {
  try {
    return tarvela::ParseBattleKey(text);
  } catch (const tarvela::TInputError& error) {
    throw tarvela::TInputError(std::string("--seed: ") + error.what());
  }
}

// -a and -d, or --attacker and --defender, as `option` names it; their
// value read as the command line reads it.
struct TFighterOption {
  std::string_view Short;
  std::string_view Long;
};
constexpr TFighterOption AttackerOption{"-a", "--attacker"};
constexpr TFighterOption DefenderOption{"-d", "--defender"};

tarvela::TFighter ReadFighter(const TFighterOption& option, const std::string& text) {
  try {
    return tarvela::ParseFighterText(text);
  } catch (const tarvela::TInputError& error) {
    throw tarvela::TInputError(std::string(option.Long) + ": " + error.what());
  }
}

// The value of a fighter option at `i`, the next argument or after '=';
// nullopt when the argument is another one.
std::optional<std::string> FighterValue(const TFighterOption& option,
                                        const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string& argument = arguments[i];
  if (argument == option.Short || argument == option.Long) {
    if (i + 1 == arguments.size()) {
      throw tarvela::TInputError(std::string(option.Long) +
                                 " без значения; ожидается ИМЯ:КЛАСС:УРОВЕНЬ");
    }
    return arguments[++i];
  }
  const std::string longForm = std::string(option.Long) + "=";
  if (argument.starts_with(longForm)) return argument.substr(longForm.size());
  return std::nullopt;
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
    } else if (const auto attacker = FighterValue(AttackerOption, arguments, i)) {
      options.Attackers.push_back(ReadFighter(AttackerOption, *attacker));
    } else if (const auto defender = FighterValue(DefenderOption, arguments, i)) {
      options.Defenders.push_back(ReadFighter(DefenderOption, *defender));
    } else if (argument.starts_with("-") && argument != "-") {
      throw tarvela::TInputError(tarvela::Quote(argument) + " — неизвестный параметр" + Usage);
    } else {
      takeFile(argument);
    }
  }
  tarvela::CheckSideSize("атакующих", 0, options.Attackers.size(), "-a");
  tarvela::CheckSideSize("защищающихся", 0, options.Defenders.size(), "-d");
  return options;
}

void ApplyStartOptions(TForm1& form, const TStartOptions& options) {
  if (options.Seed) form.SeekRun(*options.Seed);
  if (options.RosterFile) form.OpenRoster(*options.RosterFile);
  if (options.Attackers.empty() && options.Defenders.empty()) return;
  // Teams and a key, as a battle's link gives them: its battle is played at
  // once, so whoever opens the link sees it.
  if (form.AddFighters(options.Attackers, options.Defenders) && options.Seed) {
    form.Button6Click(&form);
    form.PageControl1->SetActivePage(form.TabSheet2);
  }
}

void OpenStartLink(TForm1& form, std::string_view link) {
  const tarvela::TLinkReading reading = tarvela::ReadLink(link);
  TStartOptions options;
  options.Seed = reading.Key;
  options.Attackers = reading.Attackers;
  options.Defenders = reading.Defenders;
  if (reading.Whole()) {
    ApplyStartOptions(form, options);
  } else {
    // What was read opens, a side never more than it holds; the battle of
    // the key might not be the link's with these teams, and is left to
    // «НАЧАТЬ».
    if (options.Seed) form.SeekRun(*options.Seed);
    form.AddFighters(options.Attackers, options.Defenders);
    ShowMessageBox(TMsgDlgType::mtWarning, form.Caption(), reading.Warning);
  }
  // The address now names what the window holds, whatever it named.
  if (Application != nullptr) Application->LinkChanged();
}
