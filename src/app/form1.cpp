#include "app/form1.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fighter.h"
#include "engine/seed.h"
#include "engine/text.h"
#include "input/fighter_text.h"
#include "input/input_error.h"
#include "rosterfile/files.h"
#include "rosterfile/roster.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

using tarvela::SideAttackers;
using tarvela::SideDefenders;

TForm1* Form1 = nullptr;

namespace {

std::string TeamName(std::int32_t side) {
  return side == SideAttackers ? "«АТАКУЮЩИЕ»" : "«ЗАЩИЩАЮЩИЕСЯ»";
}

// "ВК или число от 1 до 7", from the level texts.
std::string LevelChoices() {
  const auto& names = tarvela::LevelNames;
  return std::string(names.front()) + " или число от " + std::string(names[1]) + " до " +
         std::string(names.back());
}

// What is wrong with a selector that shows no item, and what to pick.
std::string SelectorProblem(std::string_view what, std::string_view field, std::int32_t side,
                            const std::string& shown, const std::string& choices) {
  std::string text;
  if (shown.empty()) {
    text = "Не выбран " + std::string(what) + " бойца команды " + TeamName(side) + ".";
  } else {
    // Latin letters among Cyrillic ones can look the same and still not be
    // the text asked for; the box says so, since the eye cannot tell.
    const std::string latin = tarvela::HasLatinLetter(shown) ? " (в нём есть латинские буквы)" : "";
    text = "В поле «" + std::string(field) + "» команды " + TeamName(side) + " набрано «" + shown +
           "»" + latin + ", такого варианта нет.";
  }
  return text + " Выберите в поле «" + std::string(field) + "» " + choices + ".";
}

// Rosters are saved as *.tarvela, the program's own type of file (JSON
// inside); any other JSON file holding a roster opens as well.
const char* const RosterFilter = "Составы (*.tarvela *.json)|*.tarvela *.json|Все файлы (*)|*";
const char* const RosterExt = "tarvela";
const char* const BattleFilter = "Тексты (*.txt)|*.txt|Все файлы (*)|*";

}  // namespace

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, Form1Description),
      // A battle is shown on its sheet, read from its first line and its
      // results from the winner, however long either is.
      shownListener_(session_.Listen([this] {
        PageControl1->SetActivePage(TabSheet2);
        Memo3->ShowStart();
        Memo4->ShowStart();
        TeamsChanged();
      })) {}

TForm1::~TForm1() {
  if (Application != nullptr) Application->KeepLink({});
  session_.StopListening(shownListener_);
}

void TForm1::Button3Click(TObject* /*Sender*/) { ClearTeam(SideAttackers, Memo1); }

void TForm1::FormCreate(TObject* /*Sender*/) {
  session_.Start(tarvela::TimeOfDaySeed());
  session_.SetOutputs(&log_, &results_);
  // A page's address is a link to the teams as they stand, and the last
  // battle while they are its teams: copied, it opens them; reloaded, the
  // page comes back as it was.
  if (Application != nullptr) Application->KeepLink([this] { return session_.TeamsLink(); });
}

void TForm1::TeamsChanged() {
  if (Application != nullptr) Application->LinkChanged();
}

void TForm1::Button4Click(TObject* /*Sender*/) { ClearTeam(SideDefenders, Memo2); }

void TForm1::Button1Click(TObject* /*Sender*/) {
  AddFighter(SideAttackers, Edit1, ComboBox1, ComboBox2, Memo1);
}

void TForm1::Button5Click(TObject* /*Sender*/) {
  AddFighter(SideDefenders, Edit2, ComboBox3, ComboBox4, Memo2);
}

void TForm1::Button6Click(TObject* /*Sender*/) { session_.PlayBattle(); }

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // The battle writes nowhere once its text boxes are gone.
  session_.SetOutputs(nullptr, nullptr);
}

void TForm1::AddFighter(std::int32_t side, TEdit* name, TComboBox* classBox, TComboBox* levelBox,
                        TMemo* roster) {
  // A selector whose field shows no item's text may still show what means
  // one: the English class names, «vk», or an item typed with Latin
  // letters that look like its Cyrillic ones («BK»).
  const auto chosen = [](TComboBox* box, auto read) {
    const int index = box->ItemIndex();
    return index >= 0 ? index : read(box->Text()).value_or(-1);
  };
  const int level = chosen(levelBox, tarvela::ReadLevelText);
  const int classIndex = chosen(classBox, tarvela::ReadClassText);
  const std::string fighterName = name->Text();

  // Every reason not to add, in one box; nothing is added and every field
  // keeps what the user typed.
  std::vector<std::string> problems;
  if (classIndex < 0) {
    problems.push_back(
        SelectorProblem("класс", "КЛАСС", side, classBox->Text(), tarvela::ClassChoices()));
  }
  if (level < 0) {
    problems.push_back(
        SelectorProblem("уровень", "УРОВЕНЬ", side, levelBox->Text(), LevelChoices()));
  }
  if (Battle().FighterCount(side) >= tarvela::MaxFighters) {
    problems.push_back("В команде " + TeamName(side) + " уже " + IntToStr(tarvela::MaxFighters) +
                       " бойцов, больше в ней не помещается. Чтобы собрать команду заново, "
                       "нажмите «Очистить».");
  }
  switch (tarvela::CheckName(fighterName)) {
    case tarvela::TNameProblem::TooLong:
      problems.push_back(
          "Имя в поле «ИМЯ» команды " + TeamName(side) +
          " слишком длинное: " + IntToStr(static_cast<int>(*tarvela::Utf8Length(fighterName))) +
          " знаков, а можно не больше " + IntToStr(tarvela::MaxNameLength) + ". Сократите имя.");
      break;
    case tarvela::TNameProblem::InvalidUtf8:
      problems.push_back("Имя в поле «ИМЯ» команды " + TeamName(side) +
                         " содержит знаки, которые нельзя сохранить. Наберите имя заново.");
      break;
    case tarvela::TNameProblem::ControlChar:
      // A pasted line break would list one fighter on two lines and split
      // the battle's one line per event.
      problems.push_back(
          "Имя в поле «ИМЯ» команды " + TeamName(side) +
          " содержит перевод строки или другой управляющий знак (" +
          tarvela::CharacterCode(tarvela::FirstControlChar(fighterName).value_or(0)) +
          "), а имя должно быть одной строкой. Наберите имя заново.");
      break;
    case tarvela::TNameProblem::None:
      break;
  }
  if (!problems.empty()) {
    std::string text;
    for (const std::string& problem : problems) {
      if (!text.empty()) text += '\n';
      text += problem;
    }
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), text);
    return;
  }

  Battle().AddFighter(side, tarvela::TFighter(fighterName, classIndex, level));
  roster->Lines->Add(tarvela::RosterLine(fighterName, classIndex, level));
  TeamsChanged();
}

void TForm1::ClearTeam(std::int32_t side, TMemo* roster) {
  Battle().ClearSide(side);
  roster->Lines->Clear();
  TeamsChanged();
}

bool TForm1::CheckBattleShown() {
  if (LastBattle()) return true;
  ShowMessageBox(TMsgDlgType::mtInformation, Caption(),
                 "Битвы ещё не было. Нажмите «НАЧАТЬ» на листе «Битва» или F5.");
  return false;
}

bool TForm1::AddFighters(const std::vector<tarvela::TFighter>& attackers,
                         const std::vector<tarvela::TFighter>& defenders) {
  try {
    tarvela::CheckSideSize("атакующих",
                           static_cast<std::size_t>(Battle().FighterCount(SideAttackers)),
                           attackers.size(), "-a");
    tarvela::CheckSideSize("защищающихся",
                           static_cast<std::size_t>(Battle().FighterCount(SideDefenders)),
                           defenders.size(), "-d");
  } catch (const tarvela::TInputError& error) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(error.what()));
    return false;
  }
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    TMemo* roster = side == SideAttackers ? Memo1 : Memo2;
    for (const tarvela::TFighter& fighter : side == SideAttackers ? attackers : defenders) {
      Battle().AddFighter(side, fighter);
      roster->Lines->Add(tarvela::RosterLine(fighter.Name, fighter.ClassIndex, fighter.Level));
    }
  }
  TeamsChanged();
  return true;
}

bool TForm1::OpenRoster(const std::string& path) {
  const tarvela::TRosters* rosters = nullptr;
  try {
    rosters = &session_.OpenRoster(path, UserFileName(path));
  } catch (const tarvela::TInputError& error) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(error.what()));
    return false;
  }
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    TMemo* roster = side == SideAttackers ? Memo1 : Memo2;
    roster->Lines->Clear();
    for (const tarvela::TFighter& fighter : rosters->Side(side)) {
      roster->Lines->Add(tarvela::RosterLine(fighter.Name, fighter.ClassIndex, fighter.Level));
    }
  }
  TeamsChanged();
  return true;
}

bool TForm1::SaveRoster(const std::string& path) {
  try {
    session_.SaveRoster(path, UserFileName(path));
  } catch (const tarvela::TSaveError& error) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(error.what()));
    return false;
  }
  return true;
}

bool TForm1::SaveBattle(const std::string& path) {
  if (!CheckBattleShown()) return false;
  try {
    session_.SaveBattle(path);
  } catch (const tarvela::TSaveError& error) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(error.what()));
    return false;
  }
  return true;
}

// --- The main menu --------------------------------------------------------

void TForm1::OpenRosterClick(TObject* /*Sender*/) {
  TFileDialog dialog{.Kind = TFileDialogKind::Open,
                     .Title = "Открыть состав",
                     .Filter = RosterFilter,
                     .DefaultExt = RosterExt,
                     .FileName = session_.RosterFilePath().value_or(std::string())};
  if (const auto path = ExecuteFileDialog(this, dialog)) OpenRoster(*path);
}

void TForm1::SaveRosterClick(TObject* /*Sender*/) {
  TFileDialog dialog{.Kind = TFileDialogKind::Save,
                     .Title = "Сохранить состав",
                     .Filter = RosterFilter,
                     .DefaultExt = RosterExt,
                     .FileName = session_.RosterFilePath().value_or("состав.tarvela")};
  if (const auto path = ExecuteFileDialog(this, dialog)) SaveRoster(*path);
}

void TForm1::SaveBattleClick(TObject* /*Sender*/) {
  if (!CheckBattleShown()) return;
  const TFileDialog dialog{.Kind = TFileDialogKind::Save,
                           .Title = "Сохранить битву",
                           .Filter = BattleFilter,
                           .DefaultExt = "txt",
                           .FileName = "битва " + LastBattle()->Key.Text() + ".txt"};
  if (const auto path = ExecuteFileDialog(this, dialog)) SaveBattle(*path);
}

void TForm1::ExitClick(TObject* /*Sender*/) { Close(); }

void TForm1::FormDropFiles(TObject* /*Sender*/, const std::vector<std::string>& Files) {
  if (Files.size() == 1) {
    OpenRoster(Files.front());
    return;
  }
  std::string said;
  if (Files.empty()) {
    said = "Перетащенное на окно — не файл. Чтобы открыть состав, перетащите на окно его файл (." +
           std::string(RosterExt) + " или .json).";
  } else {
    // A window opens one roster: which of them was meant is the user's to say.
    said = "Перетащено файлов: " + std::to_string(Files.size()) + " (";
    for (std::size_t i = 0; i < Files.size() && i < 3; ++i) {
      if (i > 0) said += ", ";
      said += "«" + std::filesystem::path(Files[i]).filename().string() + "»";
    }
    if (Files.size() > 3) said += ", …";
    said += "). Состав открывается из одного файла: перетащите один.";
  }
  ShowMessageBox(TMsgDlgType::mtWarning, Caption(), said);
}

void TForm1::CopyBattleClick(TObject* /*Sender*/) {
  if (!CheckBattleShown()) return;
  SetClipboardText(session_.LastBattleText());
}

void TForm1::CopyLinkClick(TObject* /*Sender*/) {
  if (!CheckBattleShown()) return;
  if (const auto page = TApplication::PageAddress()) {
    SetClipboardText(session_.LastBattleLink(*page));
  }
}

void TForm1::ReplayClick(TObject* /*Sender*/) { windows_.ShowReplay(); }

void TForm1::OddsClick(TObject* /*Sender*/) { windows_.ShowOdds(); }

void TForm1::SealClick(TObject* /*Sender*/) { windows_.ShowSeal(); }

void TForm1::HelpClick(TObject* /*Sender*/) { windows_.ShowHelp(); }

void TForm1::AboutClick(TObject* /*Sender*/) {
  ShowMessageBox(TMsgDlgType::mtInformation, "О программе",
                 "Генератор Битв Тарвелы, версия " TARVELA_VERSION
                 "\nДве команды магов, бойцов и вампиров разыгрывают битву: каждый удар и каждое "
                 "заклинание рассказаны, итоги названы; шансы на победу считаются по тысячам битв."
                 "\nСвободная программа под лицензией MIT.");
}
