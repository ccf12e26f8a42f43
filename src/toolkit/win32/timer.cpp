// The timer on Windows: a timer of the window's thread, whose WM_TIMER the
// message loop hands to TimerProc.

#include <map>

#include "toolkit/timer.h"
#include "toolkit/win32/native.h"

class TTimerPeer {
 public:
  explicit TTimerPeer(TTimer& owner) : owner_(owner) {}
  ~TTimerPeer() { Stop(); }
  TTimerPeer(const TTimerPeer&) = delete;
  TTimerPeer& operator=(const TTimerPeer&) = delete;

  void Start() {
    Stop();
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(interval), TimerProc);
    if (id_ == 0) throw Exception("Не удалось завести таймер");
    Running()[id_] = this;
  }
  void Stop() {
    if (id_ == 0) return;
    KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
  }
  bool Started() const { return id_ != 0; }

  int interval = 0;

 private:
  // The thread's timers carry no pointer of ours: they are found by their
  // identifiers. Never destroyed, as the menu items' commands are not: a
  // timer of a form kept in a static object goes after the other statics.
  static std::map<UINT_PTR, TTimerPeer*>& Running() {
    static auto* running = new std::map<UINT_PTR, TTimerPeer*>;
    return *running;
  }
  static void CALLBACK TimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    const auto found = Running().find(id);
    if (found != Running().end()) found->second->owner_.Fire();
  }

  TTimer& owner_;
  UINT_PTR id_ = 0;
};

TTimer::TTimer() : peer_(std::make_unique<TTimerPeer>(*this)) {}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  peer_->interval = milliseconds < 0 ? 0 : milliseconds;
  // As a running timer counts the new interval from now.
  if (peer_->Started()) peer_->Start();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    peer_->Start();
  } else {
    peer_->Stop();
  }
}

bool TTimer::Enabled() const { return peer_->Started(); }
