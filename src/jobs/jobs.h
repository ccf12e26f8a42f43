#pragma once

// The odds window's work away from the window's own thread, so that the
// window goes on meanwhile: an odds run, several ways at once, and the
// exact solve of the same battle. One interface on every platform: on the
// desktop each job is a thread of its own (the odds runner's worker
// threads under it); in a page, where no thread can be started without
// cross-origin isolation, each is a set of Web Workers that answer by
// messages, every worker playing one stretch of the run's battles. The
// window asks how far a job is on its own timer; nothing is called back.
//
// A job is started, runs until it has finished (every battle played, the
// solve done, or stopped, or failed), and is joined, which gives its
// figures. A job object serves one run after another.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/exact.h"
#include "engine/odds.h"
#include "engine/rosters.h"

namespace tarvela {

// How many ways a job may play at once: the processors the system offers
// (in a page, the browser's navigator.hardwareConcurrency), at least one.
std::int32_t BackgroundWays();

class TOddsJob {
 public:
  TOddsJob();
  // Stops and joins a run still going.
  ~TOddsJob();
  // Its workers report to this object: neither copied nor moved.
  TOddsJob(const TOddsJob&) = delete;
  TOddsJob& operator=(const TOddsJob&) = delete;

  // Starts playing `battles` battles from `seed` (battle i with seed
  // seed + i), `ways` ways at once. A run must not be busy.
  void Start(const TRosters& rosters, std::uint32_t seed, std::uint64_t battles, std::int32_t ways);
  // From Start until Join.
  bool Busy() const;
  // The battles finished so far.
  std::uint64_t Done() const;
  // Whether the run has ended: every battle played, stopped, or failed.
  bool Finished() const;
  // Asks the run to stop, keeping the battles finished; it finishes within
  // milliseconds.
  void Stop();
  // Waits until the run has finished (at once once Finished holds, or after
  // Stop) and takes its figures: the battles played, as the odds runner
  // counts them, Partial and Played as it marks them, or the error the
  // run failed with.
  void Join();

  const TOddsResult& Result() const;
  // Empty unless the run failed; then a line saying why.
  const std::string& Error() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// The line a failed run's Error() gives, in the window's words, for what a
// run can fail with: no thread to run on, no memory, or anything else
// (whose own text follows).
std::string FailureText(const std::exception& error);

class TExactJob {
 public:
  TExactJob();
  ~TExactJob();
  TExactJob(const TExactJob&) = delete;  // as TOddsJob
  TExactJob& operator=(const TExactJob&) = delete;

  // Starts solving the battle of the rosters. A solve must not be busy.
  void Start(const TRosters& rosters);
  bool Busy() const;
  // The states swept so far, and in all (0 until known).
  std::uint64_t Swept() const;
  std::uint64_t States() const;
  bool Finished() const;
  // Asks the solve to stop; it finishes within milliseconds, unsolved.
  void Stop();
  // Waits until it has finished and takes its result.
  void Join();

  // The solve, when the battle was small enough and the solve not stopped.
  const std::optional<TExactResult>& Result() const;
  // Whether a stop ended it.
  bool Stopped() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace tarvela
