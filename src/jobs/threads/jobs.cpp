// The jobs on the desktop: each a thread of its own, watched through
// atomics. The odds run's cancel flag lives in the job, which the window
// keeps for as long as it lives, since the runner's workers may look at it
// after the run has returned.

#include "jobs/jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace tarvela {

std::int32_t BackgroundWays() {
  // hardware_concurrency() returns 0 when the count is unknown; the clamp makes that 1.
  return static_cast<std::int32_t>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1,
                                                        static_cast<unsigned>(MaxOddsJobs)));
}

// Shared by the job's owner and its thread, which holds a reference to it. The atomics may be read
// at any time. Result and Error are plain fields, written by the thread before it sets Finished,
// so the owner may read them only after seeing Finished true or after Join.
struct TOddsJob::TState {
  std::thread Thread;
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Finished{false};
  std::atomic<std::uint64_t> Done{0};
  // The thread's output until Finished holds.
  TOddsResult Result;
  std::string Error;
};

TOddsJob::TOddsJob() : state_(std::make_unique<TState>()) {}

// Stop comes first, or Join would wait for the whole run. Without Join, destroying a joinable
// std::thread would end the program.
TOddsJob::~TOddsJob() {
  Stop();
  Join();
}

void TOddsJob::Start(const TRosters& rosters, std::uint32_t seed, std::uint64_t battles,
                     std::int32_t ways) {
  TState& state = *state_;
  // The reset is done before the thread exists, so it cannot race with it. A previous run must
  // have been joined: assigning over a joinable std::thread ends the program.
  state.Cancel = false;
  state.Finished = false;
  state.Done = 0;
  state.Result = {};
  state.Error.clear();
  TOddsOptions options;
  options.Seed = seed;
  options.Battles = battles;
  options.Jobs = ways;
  options.Cancel = &state.Cancel;
  options.Progress = [&state](std::uint64_t done) { state.Done = done; };
  // The rosters and options are copied, as the caller's may be gone before the run ends; the state
  // is captured by reference.
  state.Thread = std::thread([&state, rosters, options] {
    try {
      state.Result = RunOdds(rosters, options);
    } catch (const std::exception& error) {
      state.Error = FailureText(error);
    }
    // Stays last, on the failed path too: it publishes Result and Error to whoever sees it true.
    state.Finished = true;
  });
}

// Still true after the run has finished, until Join makes the thread unjoinable.
bool TOddsJob::Busy() const { return state_->Thread.joinable(); }
std::uint64_t TOddsJob::Done() const { return state_->Done; }
bool TOddsJob::Finished() const { return state_->Finished; }
void TOddsJob::Stop() { state_->Cancel = true; }

void TOddsJob::Join() {
  if (state_->Thread.joinable()) state_->Thread.join();
}

const TOddsResult& TOddsJob::Result() const { return state_->Result; }
const std::string& TOddsJob::Error() const { return state_->Error; }

struct TExactJob::TState {
  std::thread Thread;
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Finished{false};
  // Taken from the solve's own result, not set by Stop: a request that comes after the solve has
  // ended leaves it false.
  std::atomic<bool> Stopped{false};
  std::atomic<std::uint64_t> Swept{0};
  std::atomic<std::uint64_t> States{0};
  std::optional<TExactResult> Result;
};

TExactJob::TExactJob() : state_(std::make_unique<TState>()) {}

TExactJob::~TExactJob() {
  Stop();
  Join();
}

void TExactJob::Start(const TRosters& rosters) {
  TState& state = *state_;
  state.Cancel = false;
  state.Finished = false;
  state.Stopped = false;
  state.Swept = 0;
  state.States = 0;
  state.Result.reset();
  TExactOptions options;
  options.Cancel = &state.Cancel;
  options.Progress = [&state](std::size_t swept, std::size_t states) {
    // The total is stored before the progress, so a reader who sees a new Swept finds States
    // already known.
    state.States = states;
    state.Swept = swept;
  };
  state.Thread = std::thread([&state, rosters, options] {
    try {
      TExactResult exact = SolveExact(rosters, options);
      // Read before the move below. An unsolved result leaves Result empty, and so does an
      // exception, which leaves Stopped false as well.
      state.Stopped = exact.Cancelled;
      if (exact.Solved) state.Result = std::move(exact);
    } catch (const std::exception&) {
      // Without exact figures the estimate stands alone.
    }
    state.Finished = true;
  });
}

bool TExactJob::Busy() const { return state_->Thread.joinable(); }
std::uint64_t TExactJob::Swept() const { return state_->Swept; }
std::uint64_t TExactJob::States() const { return state_->States; }
bool TExactJob::Finished() const { return state_->Finished; }
// Only raises the flag and returns; the thread is still to be joined.
void TExactJob::Stop() { state_->Cancel = true; }

void TExactJob::Join() {
  if (state_->Thread.joinable()) state_->Thread.join();
}

const std::optional<TExactResult>& TExactJob::Result() const { return state_->Result; }
bool TExactJob::Stopped() const { return state_->Stopped; }

}  // namespace tarvela
