#pragma once

// The windows the main window's menu opens: «Повторить битву…», «Шансы
// на победу…», «Запечатанная битва…» and «Справка». Each is made on first
// use, with the main window as its owner and the run's session to work
// through; the main window knows them by name only and never reaches into
// them.

#include <memory>

#include "app/session.h"
#include "toolkit/controls.h"

class TReplayForm;
class TOddsForm;
class THelpForm;
class TSealForm;

class TMenuWindows {
 public:
  TMenuWindows(TComponent* owner, TSession& session);
  ~TMenuWindows();
  // They are the main window's own.
  TMenuWindows(const TMenuWindows&) = delete;
  TMenuWindows& operator=(const TMenuWindows&) = delete;

  // Null before first use.
  TReplayForm* Replay() const { return replay_.get(); }
  TOddsForm* Odds() const { return odds_.get(); }
  THelpForm* Help() const { return help_.get(); }
  TSealForm* Seal() const { return seal_.get(); }

  void ShowReplay();
  void ShowOdds();
  void ShowHelp();
  void ShowSeal();

 private:
  TComponent* owner_;
  TSession& session_;
  std::unique_ptr<TReplayForm> replay_;
  std::unique_ptr<TOddsForm> odds_;
  std::unique_ptr<THelpForm> help_;
  std::unique_ptr<TSealForm> seal_;
};
