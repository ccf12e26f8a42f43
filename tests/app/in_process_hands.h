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
  void SeekRun(const tarvela::TBattleKey& key) override;
  void CountClicks() override;
  std::map<std::string, int> TakeClicks() override;

 protected:
  // The program's windows, the main one first.
  static std::vector<TForm*> Forms();
  static TForm* FormNamed(std::string_view name);
  static TComponent* Component(std::string_view name);
  static TControl* ControlNamed(std::string_view name);
  static TComboBox* SelectorNamed(std::string_view name);

  // Gives every button back what it does.
  void StopCounting();

 private:
  std::map<TButton*, TNotifyEvent> saved_;
  std::map<std::string, int> clicks_;
};
