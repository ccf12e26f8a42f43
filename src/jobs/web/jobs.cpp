// The jobs in a page: Web Workers, each running the workers' own module
// (worker.cpp), told what to do and answering by messages alone, so that a
// plain static server will do (no shared memory, no cross-origin
// isolation). An odds run gives each worker one stretch of its battles,
// the stretches as even as whole battles allow, and plays the rest of a
// worker's stretch in another when that worker fails; the workers' latest
// tallies, merged, are the run's figures. A stop ends the workers at once
// and keeps what they last told.

#include <emscripten/bind.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

#include "jobs/jobs.h"
#include "jobs/web/messages.h"
#include "jobs/web/worker_script.h"

namespace tarvela {

using emscripten::val;

namespace {

// The listeners alive, by number: the page holds the number, so that an
// event that comes late for a job gone finds nothing.
std::unordered_map<int, std::function<void(const val&)>>& Listeners() {
  static std::unordered_map<int, std::function<void(const val&)>> listeners;
  return listeners;
}

// The object a worker calls with each of its messages and errors.
struct TWorkerHandle {
  int Id = 0;
  void handleEvent(val event) const {
    const auto found = Listeners().find(Id);
    if (found == Listeners().end()) return;
    // A copy: what it hears may end the worker, and its listener with it.
    const std::function<void(const val&)> heard = found->second;
    heard(event);
  }
};

// One worker and the handle that hears it.
class TWorker {
 public:
  explicit TWorker(std::function<void(const val&)> heard) {
    static int last = 0;
    id_ = ++last;
    Listeners()[id_] = std::move(heard);
    worker_ = val::global("Worker").new_(val(WorkerScript));
    handle_ = val(TWorkerHandle{id_});
    worker_.call<void>("addEventListener", val("message"), handle_);
    worker_.call<void>("addEventListener", val("error"), handle_);
  }
  // Ends the worker at once, whatever it is doing.
  ~TWorker() {
    worker_.call<void>("terminate");
    Listeners().erase(id_);
    handle_.call<void>("delete");
  }
  TWorker(const TWorker&) = delete;  // the page holds its number
  TWorker& operator=(const TWorker&) = delete;

  void Post(const val& message) const { worker_.call<void>("postMessage", message); }

 private:
  int id_ = 0;
  val worker_ = val::undefined();
  val handle_ = val::undefined();
};

// What a message or an error event says: its kind, or "failed" for a
// worker that could not start or died (an error of its script, or its
// module's own word that it could not start).
std::string Kind(const val& event) {
  if (event["type"].as<std::string>() == "error") return "failed";
  return event["data"]["kind"].as<std::string>();
}

std::string ErrorText(const val& event) {
  if (Kind(event) == "failed") {
    // The browser's own words, where it gives any, follow ours.
    const val message =
        event["type"].as<std::string>() == "error" ? event["message"] : event["data"]["text"];
    std::string text =
        "не удалось запустить расчёт в фоне: браузер не загрузил или не выполнил его "
        "сценарий; обновите страницу";
    if (message.isString() && !message.as<std::string>().empty()) {
      text += " (" + message.as<std::string>() + ")";
    }
    return text;
  }
  return event["data"]["text"].as<std::string>();
}

// The most workers a page starts for an odds run, whatever the cores the
// browser reports. Past the cores a machine has, more workers play no
// faster, and slower on a busy machine (each is started and its module
// instantiated, tens of milliseconds each), and the browser holds so many
// instances of a module at most: Chromium refuses one more at about 120 in
// a page ("Out of memory").
constexpr std::int32_t MaxPageWorkers = 32;

}  // namespace

std::int32_t BackgroundWays() {
  const val cores = val::global("navigator")["hardwareConcurrency"];
  const double ways = cores.isNumber() ? cores.as<double>() : 1.0;
  return static_cast<std::int32_t>(std::clamp(ways, 1.0, static_cast<double>(MaxPageWorkers)));
}

// An odds run is cut into stretches, one for each worker at first. A
// worker that fails to start or dies is ended, and what it had not played
// of its stretch becomes a stretch of its own, which the next worker free
// plays; the run fails only when no worker is left.
struct TOddsJob::TState {
  TRosters Rosters;
  std::uint32_t Seed = 0;
  std::uint64_t Battles = 0;
  // By stretch: the tally its worker last told, where it ends, and whether
  // it is played to its end.
  std::vector<TRangeTally> Ranges;
  std::vector<std::uint64_t> Ends;
  std::vector<bool> Ended;
  // By worker (ended workers leave an empty place): whether it has said it
  // is ready, and the stretch it is playing, if any.
  struct TSlot {
    std::unique_ptr<TWorker> Worker;
    bool Ready = false;
    std::optional<std::size_t> Stretch;
  };
  std::vector<TSlot> Slots;
  bool Busy = false;
  bool Finished = false;
  TOddsResult Result;
  std::string Error;

  void Heard(std::size_t k, const val& event) {
    TSlot& slot = Slots[k];
    const std::string kind = Kind(event);
    if (kind == "ready") {
      slot.Ready = true;
    } else if (kind == "tally") {
      const std::size_t stretch = slot.Stretch.value_or(0);
      Ranges[stretch] = ReadTally(event["data"]["tally"]);
      if (event["data"]["done"].as<bool>()) {
        Ended[stretch] = true;
        slot.Stretch.reset();
      }
    } else if (kind == "failed") {
      Lost(k, event);
    } else {
      Error = ErrorText(event);
      Finished = true;
    }
    if (!Finished) {
      Finished = std::all_of(Ended.begin(), Ended.end(), [](bool ended) { return ended; });
    }
    if (!Finished) Deal();
    // Once the run has ended, played whole or failed, so have its workers.
    if (Finished) Slots.clear();
  }

  // Ends worker k, which failed; the rest of its stretch waits for another.
  void Lost(std::size_t k, const val& event) {
    TSlot& slot = Slots[k];
    if (slot.Stretch) {
      const std::size_t stretch = *slot.Stretch;
      const std::uint64_t told = Ranges[stretch].Range.End;
      if (told < Ends[stretch]) {
        Ranges.push_back({{told, told}, EmptyTally(Rosters)});
        Ends.push_back(Ends[stretch]);
        Ended.push_back(false);
      }
      Ends[stretch] = told;
      Ended[stretch] = true;
    }
    slot = TSlot{};
    const bool left = std::any_of(Slots.begin(), Slots.end(),
                                  [](const TSlot& other) { return other.Worker != nullptr; });
    if (!left) {
      Error = ErrorText(event);
      Finished = true;
    }
  }

  // Gives each ready worker with nothing to play a stretch nobody plays.
  void Deal() {
    std::vector<bool> taken(Ranges.size(), false);
    for (const TSlot& slot : Slots) {
      if (slot.Stretch) taken[*slot.Stretch] = true;
    }
    std::size_t next = 0;
    for (TSlot& slot : Slots) {
      if (!slot.Worker || !slot.Ready || slot.Stretch) continue;
      while (next < Ranges.size() && (Ended[next] || taken[next])) ++next;
      if (next == Ranges.size()) return;
      slot.Stretch = next;
      taken[next] = true;
      val job = val::object();
      job.set("kind", val("odds"));
      job.set("rosters", RostersMessage(Rosters));
      job.set("seed", Seed);
      job.set("first", static_cast<double>(Ranges[next].Range.End));
      job.set("end", static_cast<double>(Ends[next]));
      slot.Worker->Post(job);
    }
  }
};

TOddsJob::TOddsJob() : state_(std::make_unique<TState>()) {}

TOddsJob::~TOddsJob() = default;

void TOddsJob::Start(const TRosters& rosters, std::uint32_t seed, std::uint64_t battles,
                     std::int32_t ways) {
  TState& state = *state_ = TState{};
  state.Rosters = rosters;
  state.Seed = seed;
  state.Battles = battles;
  state.Busy = true;
  const auto workers = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::max(ways, 1)), 1,
                                std::min<std::uint64_t>(battles, MaxOddsJobs)));
  const TOddsTally empty = EmptyTally(rosters);
  for (std::size_t k = 0; k < workers; ++k) {
    const std::uint64_t first = battles * k / workers;
    state.Ranges.push_back({{first, first}, empty});
    state.Ends.push_back(battles * (k + 1) / workers);
    state.Ended.push_back(false);
  }
  state.Slots.resize(workers);
  for (std::size_t k = 0; k < workers; ++k) {
    state.Slots[k].Worker =
        std::make_unique<TWorker>([&state, k](const val& event) { state.Heard(k, event); });
  }
}

bool TOddsJob::Busy() const { return state_->Busy; }

std::uint64_t TOddsJob::Done() const {
  std::uint64_t done = 0;
  for (const TRangeTally& range : state_->Ranges) done += range.Range.End - range.Range.First;
  return done;
}

bool TOddsJob::Finished() const { return state_->Finished; }

void TOddsJob::Stop() {
  state_->Slots.clear();
  state_->Finished = true;
}

void TOddsJob::Join() {
  TState& state = *state_;
  if (!state.Busy) return;
  Stop();
  state.Busy = false;
  if (state.Error.empty()) {
    state.Result = MergeRanges(state.Rosters, state.Seed, state.Battles, state.Ranges);
    // The stretches played, as [first, last] pairs (the command line's
    // "played"), where the page's tests read them: the report names only
    // the first and the last seed.
    val played = val::array();
    for (const TBattleRange& range : state.Result.Played) {
      val pair = val::array();
      pair.call<void>("push", static_cast<double>(range.First));
      pair.call<void>("push", static_cast<double>(range.End - 1));
      played.call<void>("push", pair);
    }
    val::global("document")["documentElement"]["dataset"].set(
        "oddsPlayed", val::global("JSON").call<val>("stringify", played));
  }
}

const TOddsResult& TOddsJob::Result() const { return state_->Result; }
const std::string& TOddsJob::Error() const { return state_->Error; }

struct TExactJob::TState {
  TRosters Rosters;
  std::unique_ptr<TWorker> Worker;
  bool Busy = false;
  bool Finished = false;
  bool Stopped = false;
  std::uint64_t Swept = 0;
  std::uint64_t States = 0;
  std::optional<TExactResult> Result;

  void Heard(const val& event) {
    const std::string kind = Kind(event);
    if (kind == "ready") {
      val job = val::object();
      job.set("kind", val("exact"));
      job.set("rosters", RostersMessage(Rosters));
      Worker->Post(job);
      return;
    }
    if (kind == "progress") {
      Swept = ReadCount(event["data"]["swept"]);
      States = ReadCount(event["data"]["states"]);
      return;
    }
    // Without exact figures, the solve having failed, the estimate stands
    // alone.
    if (kind == "exact") {
      TExactResult exact = ReadExact(event["data"]["exact"]);
      if (exact.Solved) Result = std::move(exact);
    }
    Finished = true;
    Worker.reset();
  }
};

TExactJob::TExactJob() : state_(std::make_unique<TState>()) {}

TExactJob::~TExactJob() = default;

void TExactJob::Start(const TRosters& rosters) {
  TState& state = *state_ = TState{};
  state.Rosters = rosters;
  state.Busy = true;
  state.Worker = std::make_unique<TWorker>([&state](const val& event) { state.Heard(event); });
}

bool TExactJob::Busy() const { return state_->Busy; }
std::uint64_t TExactJob::Swept() const { return state_->Swept; }
std::uint64_t TExactJob::States() const { return state_->States; }
bool TExactJob::Finished() const { return state_->Finished; }

void TExactJob::Stop() {
  if (state_->Finished) return;
  state_->Worker.reset();
  state_->Finished = true;
  state_->Stopped = true;
}

void TExactJob::Join() {
  Stop();
  state_->Busy = false;
}

const std::optional<TExactResult>& TExactJob::Result() const { return state_->Result; }
bool TExactJob::Stopped() const { return state_->Stopped; }

}  // namespace tarvela

EMSCRIPTEN_BINDINGS(jobs_web) {
  emscripten::class_<tarvela::TWorkerHandle>("TWorkerHandle")
      .function("handleEvent", &tarvela::TWorkerHandle::handleEvent);
}
