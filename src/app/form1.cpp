#include "app/form1.h"

#include <string>
#include <vector>

#include "engine/fighter.h"
#include "engine/seed.h"
#include "engine/text.h"
#include "toolkit/message_box.h"

using tarvela::SideAttackers;
using tarvela::SideDefenders;

TForm1* Form1 = nullptr;

namespace {

std::string TeamName(std::int32_t side) {
  return side == SideAttackers ? "«АТАКУЮЩИЕ»" : "«ЗАЩИЩАЮЩИЕСЯ»";
}

// "маг, боец или вампир", from the one class list.
std::string ClassChoices() {
  std::string text;
  const auto& names = tarvela::ClassNames;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " или " : ", ";
    text += names[i];
  }
  return text;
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

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, Form1Description) {}

void TForm1::Button3Click(TObject* /*Sender*/) { ClearTeam(SideAttackers, Memo1); }

void TForm1::FormCreate(TObject* /*Sender*/) {
  battle_.Source().Seed(tarvela::TimeOfDaySeed());
  battle_.ClearSide(SideDefenders);
  battle_.ClearSide(SideAttackers);
  battle_.SetOutputs(&log_, &results_);
}

void TForm1::Button4Click(TObject* /*Sender*/) { ClearTeam(SideDefenders, Memo2); }

void TForm1::Button1Click(TObject* /*Sender*/) {
  AddFighter(SideAttackers, Edit1, ComboBox1, ComboBox2, Memo1);
}

void TForm1::Button5Click(TObject* /*Sender*/) {
  AddFighter(SideDefenders, Edit2, ComboBox3, ComboBox4, Memo2);
}

void TForm1::Button6Click(TObject* /*Sender*/) { battle_.RunBattle(); }

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // The battle writes nowhere once its text boxes are gone.
  battle_.SetOutputs(nullptr, nullptr);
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
    problems.push_back(SelectorProblem("класс", "КЛАСС", side, classBox->Text(), ClassChoices()));
  }
  if (level < 0) {
    problems.push_back(
        SelectorProblem("уровень", "УРОВЕНЬ", side, levelBox->Text(), LevelChoices()));
  }
  if (battle_.FighterCount(side) >= tarvela::MaxFighters) {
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
      problems.push_back("Имя в поле «ИМЯ» команды " + TeamName(side) +
                         " содержит перевод строки или другой управляющий знак, а имя должно "
                         "быть одной строкой. Наберите имя заново.");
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

  battle_.AddFighter(side, tarvela::TFighter(fighterName, classIndex, level));
  roster->Lines->Add(tarvela::RosterLine(fighterName, classIndex, level));
}

void TForm1::ClearTeam(std::int32_t side, TMemo* roster) {
  battle_.ClearSide(side);
  roster->Lines->Clear();
}
