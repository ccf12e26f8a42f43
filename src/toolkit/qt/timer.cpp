// The timer on Qt 6: a QTimer of the window's thread.

#include <QTimer>

#include "toolkit/timer.h"

// Passes each timeout of a QTimer on to the owner's Fire, which runs OnTimer through the dispatch;
// the owner holds this peer, so the captured reference lasts as long as the QTimer.
class TTimerPeer {
 public:
  explicit TTimerPeer(TTimer& owner) {
    QObject::connect(&Timer, &QTimer::timeout, [&owner] { owner.Fire(); });
  }
  QTimer Timer;
};

TTimer::TTimer() : peer_(std::make_unique<TTimerPeer>(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) { peer_->Timer.setInterval(milliseconds); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    peer_->Timer.start();
  } else {
    peer_->Timer.stop();
  }
}

bool TTimer::Enabled() const { return peer_->Timer.isActive(); }
