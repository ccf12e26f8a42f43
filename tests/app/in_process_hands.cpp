/*
 * Drives and questions the program's own form objects directly, in the process of the tests. Names
 * are resolved by Component over the windows Forms finds, and ControlNamed and SelectorNamed
 * narrow the result to the type a caller needs; a name that does not fit throws
 * std::invalid_argument, so a misspelt one fails loudly. Counting clicks and answering file
 * dialogs replace handlers in the program, and these stay replaced until StopCounting and
 * StopAnswering are called.
 */
#include "in_process_hands.h"

#include <stdexcept>
#include <thread>

#include "app/command_line.h"
#include "app/help_form.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "app/seal_form.h"

TInProcessHands::~TInProcessHands() = default;

// Asked anew for each lookup, since the windows beside Form1 may not exist yet. The order settles
// which window wins when several have a control of the same name.
std::vector<TForm*> TInProcessHands::Forms() {
  std::vector<TForm*> forms{Form1};
  if (Form1->ReplayForm() != nullptr) forms.push_back(Form1->ReplayForm());
  if (Form1->OddsForm() != nullptr) forms.push_back(Form1->OddsForm());
  if (Form1->HelpForm() != nullptr) forms.push_back(Form1->HelpForm());
  if (Form1->SealForm() != nullptr) forms.push_back(Form1->SealForm());
  return forms;
}

TForm* TInProcessHands::FormNamed(std::string_view name) {
  for (TForm* form : Forms()) {
    if (form->Name() == name) return form;
  }
  throw std::invalid_argument("no window " + std::string(name));
}

// A dotted name is looked for in its own window alone: "OddsForm.CommandEdit" never falls back to
// another window's CommandEdit. A bare name may also be a window's own.
TComponent* TInProcessHands::Component(std::string_view name) {
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    if (TComponent* found = FormNamed(name.substr(0, dot))->FindComponent(name.substr(dot + 1))) {
      return found;
    }
    throw std::invalid_argument("no control " + std::string(name));
  }
  for (TForm* form : Forms()) {
    if (form->Name() == name) return form;
    if (TComponent* found = form->FindComponent(name)) return found;
  }
  throw std::invalid_argument("no control " + std::string(name));
}

TControl* TInProcessHands::ControlNamed(std::string_view name) {
  auto* control = dynamic_cast<TControl*>(Component(name));
  if (control == nullptr) throw std::invalid_argument(std::string(name) + " is no control");
  return control;
}

TComboBox* TInProcessHands::SelectorNamed(std::string_view name) {
  auto* box = dynamic_cast<TComboBox*>(Component(name));
  if (box == nullptr) throw std::invalid_argument(std::string(name) + " is no selector");
  return box;
}

int TInProcessHands::Selected(std::string_view selector) {
  return SelectorNamed(selector)->ItemIndex();
}

std::string TInProcessHands::SheetInFront() { return Form1->PageControl1->ActivePage()->Name(); }

tarvela::TRosters TInProcessHands::Teams() { return Form1->Rosters(); }

tarvela::TBattleKey TInProcessHands::RunKey() { return Form1->Battle().Source().Key(); }

void TInProcessHands::SeekRun(const tarvela::TBattleKey& key) { Form1->SeekRun(key); }

// Covers the buttons listed in Form1Description; their real handlers wait in saved_ and are not
// run meanwhile.
void TInProcessHands::CountClicks() {
  // Puts the real handlers back first. A second call would otherwise save the counting handlers as
  // if they were the program's.
  StopCounting();
  for (const TControlDescription& entry : Form1Description.Controls) {
    auto* button = dynamic_cast<TButton*>(Form1->FindComponent(entry.Name));
    if (button == nullptr) continue;
    saved_[button] = button->OnClick;
    button->OnClick = [this, button](TObject* sender) {
      ++clicks_[sender == button ? button->Name() : "(another sender)"];
    };
  }
}

// Leaves the map empty, so the next call counts from zero; a button nobody clicked has no entry.
std::map<std::string, int> TInProcessHands::TakeClicks() { return std::exchange(clicks_, {}); }

void TInProcessHands::StopCounting() {
  // Must come before the clear, as saved_ holds the handlers to put back.
  for (auto& [button, handler] : saved_) button->OnClick = handler;
  saved_.clear();
  clicks_.clear();
}

void TInProcessHands::Close(std::string_view window) {
  FormNamed(window)->Close();
  Settle();
}

void TInProcessHands::StartWith(const std::vector<std::string>& arguments) {
  ApplyStartOptions(*Form1, ParseStartOptions(arguments));
  Settle();
}

void TInProcessHands::AnswerFileDialogs(std::optional<std::string> file) {
  // The file is captured by value because the handler outlives this call. It also holds this
  // object, which therefore has to live until the handler is replaced.
  SetFileDialogSeam([this, file](const TFileDialog& dialog) {
    dialogs_.push_back(dialog);
    return file;
  });
}

std::vector<TFileDialog> TInProcessHands::TakeFileDialogs() { return std::exchange(dialogs_, {}); }

void TInProcessHands::StopAnswering() {
  SetFileDialogSeam({});
  dialogs_.clear();
}

std::string TInProcessHands::Clipboard() { return ClipboardText(); }

void TInProcessHands::SetClipboard(std::string_view text) { SetClipboardText(text); }

THands::TOddsRun TInProcessHands::Odds() {
  const TOddsForm* odds = Form1->OddsForm();
  // Before the odds window exists this reads as not running and without figures, so a test may ask
  // at any time.
  if (odds == nullptr) return {};
  return {odds->Running(), odds->Result(), odds->Exact()};
}

// The condition is tried before the deadline is looked at, so even a wait of zero checks it once.
// The time is a lower bound for giving up: a round begun just before the deadline is still
// finished.
bool TInProcessHands::Wait(const std::function<bool()>& until, std::chrono::milliseconds most) {
  const auto deadline = std::chrono::steady_clock::now() + most;
  for (;;) {
    // Repeated every round, because the sleep below blocks this thread and handles no messages.
    Settle();
    if (until()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
