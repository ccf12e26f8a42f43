/*
 * Builds each window on its first request and keeps it, so a later request shows the same object
 * again.
 */
#include "app/menu_windows.h"

#include "app/help_form.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "app/seal_form.h"

TMenuWindows::TMenuWindows(TComponent* owner, TSession& session)
    : owner_(owner), session_(session) {}

// The odds window stops its run before anything it reads goes.
TMenuWindows::~TMenuWindows() {
  // Left to themselves the members would go in reverse order of declaration, seal_ first; here
  // ~TOddsForm joins its jobs before the rest go.
  odds_.reset();
  replay_.reset();
  help_.reset();
  seal_.reset();
}

void TMenuWindows::ShowReplay() {
  if (!replay_) replay_ = std::make_unique<TReplayForm>(owner_, session_);
  // Called at each opening, not just the first, because a kept window is not built again.
  replay_->ShowLastBattle();
  replay_->Show();
}

void TMenuWindows::ShowOdds() {
  if (!odds_) odds_ = std::make_unique<TOddsForm>(owner_, session_);
  odds_->Show();
}

void TMenuWindows::ShowHelp() {
  if (!help_) help_ = std::make_unique<THelpForm>(owner_);
  help_->Show();
}

void TMenuWindows::ShowSeal() {
  if (!seal_) seal_ = std::make_unique<TSealForm>(owner_, session_);
  seal_->Show();
}
