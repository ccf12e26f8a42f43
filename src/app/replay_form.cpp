/*
 * Keeps a window in step with the session's last battle and lets the user copy its key, command
 * and link, or play a battle from a typed key. The constructor registers a listener, and each call
 * of it refills the fields through ShowLastBattle. The copy handlers ask the session again instead
 * of reading the fields back. PlayButtonClick goes the other way: it parses the typed key and
 * hands it to the session, which plays the battle.
 */
#include "app/replay_form.h"

#include "input/input_error.h"
#include "input/key_text.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

namespace {

constexpr TFontDescription Font{.Name = "MS Sans Serif", .Height = -13};

using enum TControlKind;

// clang-format off
const TControlDescription Controls[] = {
    {.Kind = Label, .Name = "LastKeyLabel", .Bounds = {12, 16, 190, 20},
     .Caption = "Ключ последней битвы:", .FocusControl = "LastKeyEdit"},
    {.Kind = Edit, .Name = "LastKeyEdit", .Bounds = {204, 12, 220, 24}, .TabOrder = 0,
     .ReadOnly = true, .AccessibleName = "Ключ последней битвы"},
    {.Kind = Button, .Name = "CopyKeyButton", .Bounds = {432, 10, 120, 28}, .Caption = "Копировать",
     .TabOrder = 1, .AccessibleName = "Копировать ключ",
     .OnClick = Handler(&TReplayForm::CopyKeyButtonClick)},
    {.Kind = Label, .Name = "CommandLabel", .Bounds = {12, 52, 190, 20},
     .Caption = "Сыграть её снова:", .FocusControl = "CommandEdit"},
    {.Kind = Edit, .Name = "CommandEdit", .Bounds = {204, 48, 476, 24}, .TabOrder = 2,
     .ReadOnly = true, .AccessibleName = "Команда, которая повторяет битву"},
    {.Kind = Button, .Name = "CopyCommandButton", .Bounds = {688, 46, 120, 28},
     .Caption = "Копировать", .TabOrder = 3,
     .AccessibleName = "Копировать команду",
     .OnClick = Handler(&TReplayForm::CopyCommandButtonClick)},
    {.Kind = Label, .Name = "KeyLabel", .Bounds = {12, 100, 190, 20},
     .Caption = "Сыграть битву с ключом:", .FocusControl = "KeyEdit"},
    {.Kind = Edit, .Name = "KeyEdit", .Bounds = {204, 96, 220, 24}, .TabOrder = 4,
     .AccessibleName = "Ключ битвы, которую сыграть"},
    {.Kind = Button, .Name = "PlayButton", .Bounds = {432, 94, 120, 28}, .Caption = "Сыграть",
     .TabOrder = 5, .AccessibleName = "Сыграть битву с ключом",
     .OnClick = Handler(&TReplayForm::PlayButtonClick)},
    {.Kind = Label, .Name = "LinkLabel", .Bounds = {12, 136, 190, 20},
     .Caption = "Ссылка на битву:", .FocusControl = "LinkEdit"},
    {.Kind = Edit, .Name = "LinkEdit", .Bounds = {204, 132, 476, 24}, .TabOrder = 6,
     .ReadOnly = true, .AccessibleName = "Ссылка, которая открывает битву"},
    {.Kind = Button, .Name = "CopyLinkButton", .Bounds = {688, 130, 120, 28},
     .Caption = "Копировать", .TabOrder = 7, .AccessibleName = "Копировать ссылку",
     .OnClick = Handler(&TReplayForm::CopyLinkButtonClick)},
    // Reaching the right and bottom edges with a margin: the window fits
    // its content.
    {.Kind = Label, .Name = "NoteLabel", .Bounds = {12, 170, 808, 32},
     .Caption = "Битва с ключом ЗЕРНО+ЧИСЛО играется с нынешними командами и показывается "
                "на листах «Битва» и «Результаты»; следующая битва по «НАЧАТЬ» не меняется."},
};
// clang-format on

const TFormDescription Description{
    .Name = "ReplayForm",
    .Caption = "Повторить битву",
    .Bounds = {220, 220, 820, 202},
    .AutoSize = true,
    .Font = Font,
    .Controls = Controls,
    .DefaultButton = "PlayButton",
    .EscapeCloses = true,
};

}  // namespace

// The listener captures this window, so its number is kept in listener_ for the destructor to
// withdraw it. session_ is declared before listener_ and so is set first, which the call to Listen
// relies on.
TReplayForm::TReplayForm(TComponent* Owner, TSession& session)
    : TForm(Owner, Description),
      session_(session),
      listener_(session_.Listen([this] { ShowLastBattle(); })) {}

// Without this the session would go on calling a lambda whose window is gone. The session is held
// by reference and must outlive the window.
TReplayForm::~TReplayForm() { session_.StopListening(listener_); }

void TReplayForm::ShowLastBattle() {
  const auto& battle = session_.LastBattle();
  // With no battle yet there is nothing to derive a command or link from, so the function ends
  // here and leaves KeyEdit and the enabled states as they were.
  if (!battle) {
    LastKeyEdit->SetText("битвы ещё не было");
    CommandEdit->SetText({});
    LinkEdit->SetText({});
    return;
  }
  const std::string key = battle->Key.Text();
  LastKeyEdit->SetText(key);
  CommandEdit->SetText(session_.ReplayCommand());
  // A build that knows no page of its own makes no links.
  const auto page = TApplication::PageAddress();
  LinkEdit->SetText(page ? session_.LastBattleLink(*page) : "нет: у этой сборки нет адреса сайта");
  // The field then holds an explanation and not a link, so both it and its button are switched
  // off.
  LinkEdit->SetEnabled(page.has_value());
  CopyLinkButton->SetEnabled(page.has_value());
  // Only an empty field is filled, so a key the user is typing survives the next battle. If the
  // first battle puts its key here, the second one changes LastKeyEdit while KeyEdit still holds
  // the first key.
  if (KeyEdit->Text().empty()) KeyEdit->SetText(key);
}

// Each copy takes its text from the session, whole, whatever a field would
// hold of it.
void TReplayForm::CopyLinkButtonClick(TObject* /*Sender*/) {
  const auto page = TApplication::PageAddress();
  // Checked here as well as through the button's state, because ShowLastBattle does not touch that
  // state until there is a battle.
  if (!session_.LastBattle() || !page) return;
  const std::string link = session_.LastBattleLink(*page);
  LinkEdit->SetText(link);
  SetClipboardText(link);
}

void TReplayForm::CopyKeyButtonClick(TObject* /*Sender*/) {
  if (session_.LastBattle()) SetClipboardText(session_.LastBattle()->Key.Text());
}

void TReplayForm::CopyCommandButtonClick(TObject* /*Sender*/) {
  if (!session_.LastBattle()) return;
  // A roster saved since the battle makes the command short: it names the
  // file now.
  const std::string command = session_.ReplayCommand();
  // The field gets the same string as the clipboard, since it may still show the longer command
  // from before the save.
  CommandEdit->SetText(command);
  SetClipboardText(command);
  // The warning comes after the copy, so a command that is too long is on the clipboard all the
  // same.
  if (const auto note = TSession::CommandTooLongNote(command)) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), *note);
  }
}

void TReplayForm::PlayButtonClick(TObject* /*Sender*/) {
  // Declared outside the try block so that only the parsing is guarded: a refused key ends in a
  // warning and never reaches the session.
  tarvela::TBattleKey key;
  try {
    key = tarvela::ParseBattleKey(KeyEdit->Text());
  } catch (const tarvela::TInputError& error) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(error.what()));
    return;
  }
  session_.ReplayBattle(key);
}
