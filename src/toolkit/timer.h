#pragma once

// A timer on the window's thread: OnTimer runs through the dispatch every
// Interval milliseconds while the timer is enabled. Work done on other
// threads reaches the window this way, by being looked at from its own
// thread.

#include <memory>

#include "toolkit/controls.h"

// The platform's timer behind a TTimer; each backend defines it.
class TTimerPeer;

class TTimer : public TComponent {
 public:
  TTimer();
  ~TTimer() override;
  TTimer(const TTimer&) = delete;  // the peer is one platform timer
  TTimer& operator=(const TTimer&) = delete;

  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled);
  bool Enabled() const;

  TNotifyEvent OnTimer;

 private:
  // Runs OnTimer through the dispatch; the backend calls it.
  friend class TTimerPeer;
  void Fire();

  std::unique_ptr<TTimerPeer> peer_;
};
