// The odds workers' module: the engine and nothing of the page, run by
// each Web Worker the page starts. Once loaded it says "ready"; then it
// takes one job, plays it to its end and says so:
//   {kind: "odds", rosters, seed, first, end}: battles first to end - 1 of
//     the run from seed, answered with {kind: "tally", tally, done} about
//     ten times a second and once more, done, at the end;
//   {kind: "exact", rosters}: the exact solve, answered with
//     {kind: "progress", swept, states} now and then and {kind: "exact",
//     exact} at the end.
// What fails is answered with {kind: "error", text}. A job is stopped by
// ending its worker: what the page was last told stands.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <exception>

#include "jobs/jobs.h"
#include "jobs/web/messages.h"

namespace {

using emscripten::val;
using namespace tarvela;

// How often a worker reports, in milliseconds.
constexpr double ReportEvery = 100.0;

void Post(const char* kind, const char* field, const val& value) {
  val message = val::object();
  message.set("kind", val(kind));
  if (field != nullptr) message.set(field, value);
  val::global("self").call<void>("postMessage", message);
}

void PlayOdds(const val& job) {
  const TRosters rosters = ReadRosters(job["rosters"]);
  const auto seed = job["seed"].as<std::uint32_t>();
  const std::uint64_t first = ReadCount(job["first"]);
  const std::uint64_t end = ReadCount(job["end"]);
  TOddsPlayer player(rosters, seed);
  TRangeTally tally = player.Count({first, first});
  const auto post = [&tally](bool done) {
    val message = val::object();
    message.set("kind", val("tally"));
    message.set("tally", TallyMessage(tally));
    message.set("done", done);
    val::global("self").call<void>("postMessage", message);
  };
  double next = emscripten_get_now() + ReportEvery;
  player.Play(first, end, [&](const TBattle& battle, std::uint64_t i) {
    AddBattle(tally.Tally, battle, i);
    tally.Range.End = i + 1;
    // The clock looked at every 64 battles, a few microseconds each.
    if ((i + 1 - first) % 64 == 0 && emscripten_get_now() >= next) {
      post(false);
      next = emscripten_get_now() + ReportEvery;
    }
    return true;
  });
  post(true);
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
      Post("error", "text", val(FailureText(error)));
    }
  }
};

}  // namespace

EMSCRIPTEN_BINDINGS(odds_worker) {
  emscripten::class_<TJobHandle>("TJobHandle").function("handleEvent", &TJobHandle::handleEvent);
}

int main() {
  val::global("self").call<void>("addEventListener", val("message"), val(TJobHandle{}));
  Post("ready", nullptr, val::undefined());
}
