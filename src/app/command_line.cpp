#include "app/command_line.h"

#include "app/form1.h"
#include "commands/link.h"
#include "commands/shell_quote.h"
#include "input/input_error.h"
#include "seal/secret_file.h"
#include "toolkit/application.h"
#include "toolkit/message_box.h"

namespace {

const std::string Usage =
    "; ожидается: tarvela-battles [--seed N] [-a ИМЯ:КЛАСС:УРОВЕНЬ]... "
    "[-d ИМЯ:КЛАСС:УРОВЕНЬ]... [--] [СОСТАВ.json], а для запечатанной битвы вместо --seed "
    "--reveal ФАЙЛ или --seal ПЕЧАТЬ --secret СЕКРЕТ, с --words СЛОВА и --number N";

// The refusal of what is wrong with the words themselves, each with the
// program's usage.
std::string Words(const tarvela::TWordFault& fault, const std::vector<tarvela::TOption>&) {
  using tarvela::EWordFault;
  switch (fault.Kind) {
    case EWordFault::UnknownOption:
      return tarvela::Quote(fault.Word) + " — неизвестный параметр" + Usage;
    case EWordFault::MissingValue:
      return fault.Option->Long + " без значения; ожидается " +
             (fault.Option->Brief.empty() ? fault.Option->Expected : fault.Option->Brief);
    case EWordFault::Repeated:
      return fault.Option->Long + " дан дважды" + Usage;
    case EWordFault::ValueToFlag:
      return fault.Option->Long + " не принимает значения, а дано " + tarvela::Quote(fault.Word) +
             Usage;
    case EWordFault::Stray:
    case EWordFault::StrayAfterEnd:
      return tarvela::QuoteWhole(fault.Word) + " — лишний аргумент" + Usage;
  }
  return {};
}

// Plays the sealed battle, its teams in place, and shows it with its
// verdict in a box; one that does not check is said in a warning box and
// nothing is played.
void PlaySealedBattle(TForm1& form, const tarvela::TSealedBattle& battle) {
  std::vector<std::string> verdict;
  try {
    verdict = form.Session().PlaySealedBattle(battle);
  } catch (const tarvela::TInputError& error) {
    std::string text = "Запечатанная битва не проверена и не сыграна: " + std::string(error.what());
    if (!text.ends_with('.')) text += '.';
    ShowMessageBox(TMsgDlgType::mtWarning, form.Caption(), text);
    return;
  }
  form.PageControl1->SetActivePage(form.TabSheet2);
  std::string text;
  for (const std::string& line : verdict) text += (text.empty() ? "" : "\n") + line;
  ShowMessageBox(TMsgDlgType::mtInformation, form.Caption(), text);
}

// The window's refusals of a sealed battle's options beyond the steps'
// own: what the window does in its seal window, and a seed, which the
// sealed battle decides.
void CheckWindowSealOptions(const TStartOptions& options) {
  const tarvela::TSealOptions& sealed = options.Sealed;
  tarvela::CheckSealSteps(sealed);
  if (sealed.MakeSeal) {
    throw tarvela::TInputError(
        "--make-seal: окно делает печать в «Битва» → «Запечатанная битва…», где секрет "
        "сохраняют в файл; ожидается --reveal ФАЙЛ или --seal и --secret");
  }
  if (sealed.Post) {
    throw tarvela::TInputError(
        "--post: окно копирует посты в «Битва» → «Запечатанная битва…»; ожидается "
        "--reveal ФАЙЛ или --seal и --secret без --post");
  }
  if (sealed.Any() && options.Seed) {
    throw tarvela::TInputError(
        "--seed не сочетается с запечатанной битвой: её зерно следует из секрета, команд, "
        "слов и номера");
  }
}

// The secret of a file given to --reveal; its refusals start with the option.
tarvela::TSecret RevealedSecret(const std::string& path) {
  try {
    return tarvela::ReadSecretFile(path, path);
  } catch (const tarvela::TInputError& refused) {
    throw tarvela::TInputError(std::string("--reveal: ") + refused.what());
  }
}

// The sealed battle the options give with the teams as they stand.
tarvela::TSealedBattle SealedBattle(const tarvela::TSealOptions& options,
                                    tarvela::TRosters rosters) {
  tarvela::TSealedBattle battle;
  for (const std::string& path : options.RevealFiles) {
    battle.Secrets.push_back(RevealedSecret(path));
    battle.Seals.push_back(tarvela::SealOf(battle.Secrets.back()));
  }
  if (options.Checks()) {
    battle.Seals = options.Seals;
    battle.Secrets = options.Secrets;
  }
  battle.Rosters = std::move(rosters);
  battle.Words = options.Words.value_or("");
  battle.Number = options.Number.value_or(1);
  return battle;
}

}  // namespace

TStartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  TStartOptions options;
  tarvela::TCommandLine line({.Words = Words});
  tarvela::AddStartOptions(line, options, {});
  tarvela::AddSealOptions(line, options.Sealed);
  // The one word that is no option is the roster file, after "--" too,
  // where a name may start with '-'.
  line.SetOperand([&options](const std::string& argument) {
    if (options.RosterFile) {
      throw tarvela::TInputError(tarvela::QuoteWhole(argument) +
                                 " — лишний аргумент: файл состава уже дан (" +
                                 tarvela::QuoteWhole(*options.RosterFile) + ")" + Usage);
    }
    options.RosterFile = argument;
  });
  line.Read(arguments);
  CheckWindowSealOptions(options);
  tarvela::CheckSideSize("атакующих", 0, options.Attackers.size(), "-a");
  tarvela::CheckSideSize("защищающихся", 0, options.Defenders.size(), "-d");
  return options;
}

void ApplyStartOptions(TForm1& form, const TStartOptions& options) {
  if (options.Sealed.Any()) {
    // Its battle is played only with all of its teams in place.
    if (options.RosterFile && !form.OpenRoster(*options.RosterFile)) return;
    if (!form.AddFighters(tarvela::Fighters(options.Attackers),
                          tarvela::Fighters(options.Defenders))) {
      return;
    }
    tarvela::TSealedBattle battle;
    try {
      battle = SealedBattle(options.Sealed, form.Rosters());
    } catch (const tarvela::TInputError& error) {
      ShowMessageBox(TMsgDlgType::mtWarning, form.Caption(), tarvela::AsSentence(error.what()));
      return;
    }
    PlaySealedBattle(form, battle);
    return;
  }
  if (options.Seed) form.SeekRun(*options.Seed);
  if (options.RosterFile) form.OpenRoster(*options.RosterFile);
  if (options.Attackers.empty() && options.Defenders.empty()) return;
  // Teams and a key, as a battle's link gives them: its battle is played at
  // once, so whoever opens the link sees it.
  if (form.AddFighters(tarvela::Fighters(options.Attackers),
                       tarvela::Fighters(options.Defenders)) &&
      options.Seed) {
    form.Button6Click(&form);
    form.PageControl1->SetActivePage(form.TabSheet2);
  }
}

void OpenStartLink(TForm1& form, std::string_view link) {
  const tarvela::TLinkReading reading = tarvela::ReadLink(link);
  if (reading.Sealed) {
    if (form.AddFighters(reading.Attackers, reading.Defenders)) {
      PlaySealedBattle(form, *reading.Sealed);
    }
  } else if (reading.Whole()) {
    // The link's fighters as -a and -d would give them.
    TStartOptions options;
    options.Seed = reading.Key;
    for (const tarvela::TFighter& fighter : reading.Attackers) {
      options.Attackers.emplace_back(tarvela::FighterArgument(fighter), fighter);
    }
    for (const tarvela::TFighter& fighter : reading.Defenders) {
      options.Defenders.emplace_back(tarvela::FighterArgument(fighter), fighter);
    }
    ApplyStartOptions(form, options);
  } else {
    // What was read opens, a side never more than it holds; the battle of
    // the key might not be the link's with these teams, and is left to
    // «НАЧАТЬ».
    if (reading.Key) form.SeekRun(*reading.Key);
    form.AddFighters(reading.Attackers, reading.Defenders);
    ShowMessageBox(TMsgDlgType::mtWarning, form.Caption(), reading.Warning);
  }
  // The address now names what the window holds, whatever it named.
  if (Application != nullptr) Application->LinkChanged();
}
