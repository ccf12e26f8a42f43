// The odds workers' module: the engine and nothing of the page, run by
// each Web Worker the page starts. Once loaded it says "ready"; then it
// takes a job, plays it to its end and says so, and may take another:
//   {kind: "odds", rosters, seed, first, end}: battles first to end - 1 of
//     the run from seed, answered with {kind: "tally", tally, done} about
//     ten times a second and once more, done, at the end;
//   {kind: "exact", rosters}: the exact solve, answered with
//     {kind: "progress", swept, states} now and then and {kind: "exact",
//     exact} at the end.
// What fails is answered with {kind: "error", text}, and a module that
// cannot start at all says {kind: "failed", text} (worker_start.js). A job
// is stopped by ending its worker: what the page was last told stands.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <exception>
#include <memory>

#include "jobs/jobs.h"
#include "jobs/web/messages.h"

namespace {

using emscripten::val;
using namespace tarvela;

// How often a worker reports, in milliseconds.
constexpr double ReportEvery = 100.0;

// How long a worker plays before it lets its event loop run, in
// milliseconds. The browser ends a worker the page has ended only between
// its tasks (Chromium forces the end only two seconds later), so a
// stretch is played as a chain of tasks this long, and an ended worker
// stops within one of them.
constexpr double SliceFor = 10.0;

void Post(const char* kind, const char* field, const val& value) {
  val message = val::object();
  message.set("kind", val(kind));
  if (field != nullptr) message.set(field, value);
  val::global("self").call<void>("postMessage", message);
}

void PostError(const std::exception& error) { Post("error", "text", val(FailureText(error))); }

// The odds job being played, from one slice to the next.
struct TOddsRun {
  TOddsPlayer Player;
  TRangeTally Tally;
  std::uint64_t End = 0;
  double NextReport = 0.0;
};

std::unique_ptr<TOddsRun>& OddsRun() {
  static std::unique_ptr<TOddsRun> run;
  return run;
}

void PostTally(const TOddsRun& run, bool done) {
  val message = val::object();
  message.set("kind", val("tally"));
  message.set("tally", TallyMessage(run.Tally));
  message.set("done", done);
  val::global("self").call<void>("postMessage", message);
}

// The next slice comes as a message on a channel of the worker's own,
// which, unlike a timer, the browser runs at once.
struct TSliceHandle {
  void handleEvent(val /*event*/) const;
};

val& SlicePort() {
  static val port = [] {
    const val channel = val::global("MessageChannel").new_();
    val heard = channel["port1"];
    heard.call<void>("addEventListener", val("message"), val(TSliceHandle{}));
    heard.call<void>("start");
    return channel["port2"];
  }();
  return port;
}

void PlaySlice() {
  TOddsRun& run = *OddsRun();
  const std::uint64_t from = run.Tally.Range.End;
  const double until = emscripten_get_now() + SliceFor;
  run.Player.Play(from, run.End, [&run, from, until](const TOddsOutcome& battle, std::uint64_t i) {
    AddBattle(run.Tally.Tally, battle, i);
    run.Tally.Range.End = i + 1;
    // The clock looked at every 64 battles, a few microseconds each.
    return (i + 1 - from) % 64 != 0 || emscripten_get_now() < until;
  });
  if (run.Tally.Range.End == run.End) {
    PostTally(run, true);
    OddsRun().reset();
    return;
  }
  if (emscripten_get_now() >= run.NextReport) {
    PostTally(run, false);
    run.NextReport = emscripten_get_now() + ReportEvery;
  }
  SlicePort().call<void>("postMessage", val(0));
}

void TSliceHandle::handleEvent(val /*event*/) const {
  if (!OddsRun()) return;
  try {
    PlaySlice();
  } catch (const std::exception& error) {
    OddsRun().reset();
    PostError(error);
  }
}

void PlayOdds(const val& job) {
  const TRosters rosters = ReadRosters(job["rosters"]);
  const auto seed = job["seed"].as<std::uint32_t>();
  const std::uint64_t first = ReadCount(job["first"]);
  OddsRun() = std::make_unique<TOddsRun>(TOddsRun{TOddsPlayer(rosters, seed),
                                                  {{first, first}, EmptyTally(rosters)},
                                                  ReadCount(job["end"]),
                                                  emscripten_get_now() + ReportEvery});
  PlaySlice();
}

void SolveExactly(const val& job) {
  TExactOptions options;
  double next = emscripten_get_now() + ReportEvery;
  options.Progress = [&next](std::size_t swept, std::size_t states) {
    if (emscripten_get_now() < next) return;
    next = emscripten_get_now() + ReportEvery;
    val message = val::object();
    message.set("kind", val("progress"));
    message.set("swept", static_cast<double>(swept));
    message.set("states", static_cast<double>(states));
    val::global("self").call<void>("postMessage", message);
  };
  Post("exact", "exact", ExactMessage(SolveExact(ReadRosters(job["rosters"]), options)));
}

// The object the worker's global scope calls with each message.
struct TJobHandle {
  void handleEvent(val event) const {
    const val job = event["data"];
    try {
      if (job["kind"].as<std::string>() == "odds") {
        PlayOdds(job);
      } else {
        SolveExactly(job);
      }
    } catch (const std::exception& error) {
      OddsRun().reset();
      PostError(error);
    }
  }
};

}  // namespace

EMSCRIPTEN_BINDINGS(odds_worker) {
  emscripten::class_<TJobHandle>("TJobHandle").function("handleEvent", &TJobHandle::handleEvent);
  emscripten::class_<TSliceHandle>("TSliceHandle")
      .function("handleEvent", &TSliceHandle::handleEvent);
}

int main() {
  val::global("self").call<void>("addEventListener", val("message"), val(TJobHandle{}));
  Post("ready", nullptr, val::undefined());
}
