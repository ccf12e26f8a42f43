// The timer in the page: one of the page's intervals.

#include "toolkit/timer.h"

#include <emscripten/eventloop.h>

// Calls the owner's Fire from a page interval, whose id doubles as the running state that TTimer
// reports.
class TTimerPeer {
 public:
  explicit TTimerPeer(TTimer& owner) : owner_(owner) {}
  // The interval holds this raw pointer, so it must be cleared before the peer goes.
  ~TTimerPeer() { Stop(); }

  void Start() {
    // Otherwise a second Start would overwrite the id and leave the earlier interval ticking.
    Stop();
    id_ = emscripten_set_interval(&TTimerPeer::Tick, interval_, this);
  }
  void Stop() {
    if (id_ != 0) emscripten_clear_interval(id_);
    id_ = 0;
  }
  bool Running() const { return id_ != 0; }
  void SetInterval(int milliseconds) {
    interval_ = milliseconds;
    // A new period takes effect only by restarting, so the current wait begins again.
    if (Running()) Start();
  }

 private:
  static void Tick(void* peer) { static_cast<TTimerPeer*>(peer)->owner_.Fire(); }

  TTimer& owner_;
  long id_ = 0;
  int interval_ = 1000;
};

TTimer::TTimer() : peer_(std::make_unique<TTimerPeer>(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) { peer_->SetInterval(milliseconds); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    // Enabling a running timer also restarts its wait.
    peer_->Start();
  } else {
    peer_->Stop();
  }
}

bool TTimer::Enabled() const { return peer_->Running(); }
