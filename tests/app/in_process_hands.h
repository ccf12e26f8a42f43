#pragma once

// What the hands of the two desktop backends share: the tests run in the
// program's own process, so the program's windows, teams and run are at
// hand, and a control is found by name among the windows' components.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "hands.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TInProcessHands : public THands {
 public:
  ~TInProcessHands() override;

  int Selected(std::string_view selector) override;
  std::string SheetInFront() override;
  tarvela::TRosters Teams() override;
  tarvela::TBattleKey RunKey() override;
  void SeekRun(const tarvela::TBattleKey& key) override;
  TOddsRun Odds() override;
  bool Wait(const std::function<bool()>& until, std::chrono::milliseconds most) override;
  void CountClicks() override;
  std::map<std::string, int> TakeClicks() override;
  void Close(std::string_view window) override;
  void StartWith(const std::vector<std::string>& arguments) override;
  void AnswerFileDialogs(std::optional<std::string> file) override;
  std::vector<TFileDialog> TakeFileDialogs() override;
  std::string Clipboard() override;
  void SetClipboard(std::string_view text) override;

 protected:
  // The program's windows, the main one first.
  static std::vector<TForm*> Forms();
  static TForm* FormNamed(std::string_view name);
  static TComponent* Component(std::string_view name);
  static TControl* ControlNamed(std::string_view name);
  static TComboBox* SelectorNamed(std::string_view name);

  // Handles what waits in the message loop.
  virtual void Settle() = 0;
  // Gives every button back what it does, and every file dialog back to
  // the user: what Reset undoes.
  void StopCounting();
  void StopAnswering();

 private:
  std::map<TButton*, TNotifyEvent> saved_;
  std::map<std::string, int> clicks_;
  std::vector<TFileDialog> dialogs_;
};
