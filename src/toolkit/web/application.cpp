// The application object in the page: the page's own event loop, and the
// page's address as the link the program is opened by and keeps.

#include "toolkit/application.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include "toolkit/message_box.h"
#include "toolkit/web/native.h"

class TApplication::TSystem {};

void TApplication::TSystemEnd::operator()(TSystem* system) const { delete system; }

void TApplication::Initialize() {
  if (!system_) system_.reset(new TSystem);
}

bool TApplication::Started() const { return system_ != nullptr; }

void TApplication::RunMessageLoop() {
  // A link with other options opened over this page changes only its
  // fragment, which loads nothing: the page starts again on the new
  // options, as the program would with a new command line.
  static const auto restart = Listen(val::global("window"), "hashchange",
                                     [](val) { val::global("location").call<void>("reload"); });
  (void)restart;
  // The site's service worker keeps its files for the next visit without a
  // network; a page that is the site links its manifest. A browser gives
  // none to a page served by plain http from elsewhere than this machine,
  // and one may refuse to register it: the page then works as any page
  // does, online, and says nothing.
  const val workers = val::global("navigator")["serviceWorker"];
  const bool site = !Document().call<val>("querySelector", val("link[rel=\"manifest\"]")).isNull();
  if (site && !workers.isUndefined()) {
    workers.call<val>("register", val("service-worker.js"))
        .call<void>("catch", val::module_property("toolkitServiceWorkerRefused"));
  }
  // The page runs the events from here on. The entry's frame stays as it
  // is, with the application object in it, for as long as the page lives.
  emscripten_exit_with_live_runtime();
}

namespace {

// The link the page keeps in its address (KeepLink), and what of it the
// address holds.
struct TKeptLink {
  std::function<std::string()> Link;
  // The fragment the address held when last written, as the page reads it
  // back.
  std::string Written;
  // When, by the page's clock in milliseconds: long before it started.
  double WrittenAt = -1e18;
  bool Waiting = false;
  std::unique_ptr<TListener> Leaving;
};

TKeptLink& Kept() {
  static TKeptLink kept;
  return kept;
}

// A browser lets a page change its address a few hundred times in ten
// seconds and ignores (Chromium) or refuses (Firefox) the rest: one write
// in this many milliseconds stays well within that however fast the user
// clicks.
constexpr double AddressInterval = 150;

std::string AddressFragment() {
  std::string fragment = FromJs(val::global("location")["hash"]);
  if (fragment.starts_with("#")) fragment.erase(0, 1);
  return fragment;
}

}  // namespace

// The page's script for what a browser may refuse, caught where it is
// refused. (Kept as written: the layout tool would split JavaScript's
// operators, which the macro takes as they stand.)
// clang-format off

// Replaces the address's fragment in place, adding nothing to the history
// and loading nothing (so no hashchange either); a browser that refuses,
// as one may an address too long for it, leaves it as it was.
EM_JS(void, toolkit_replace_fragment, (const char* fragment), {
  try {
    const text = UTF8ToString(fragment);
    history.replaceState(history.state, "",
                         location.pathname + location.search + (text ? "#" + text : ""));
  } catch (refused) {
  }
});

// Keeps the newest link for the reload that may follow, with the fragment
// the address still holds, which tells that reload from the opening of
// another link: in the tab's own storage, which a reload keeps and no
// other tab reads.
EM_JS(void, toolkit_store_link, (const char* written, const char* link), {
  try {
    sessionStorage.setItem("tarvela-battles-link",
                           JSON.stringify([UTF8ToString(written), UTF8ToString(link)]));
  } catch (refused) {
  }
});

// A page reloaded over the address it last wrote opens the link it kept as
// it went; one opened on another link opens that. Either way it is taken.
EM_JS(void, toolkit_restore_link, (), {
  try {
    const stored = sessionStorage.getItem("tarvela-battles-link");
    if (stored == null) return;
    sessionStorage.removeItem("tarvela-battles-link");
    const kept = JSON.parse(stored);
    if (location.hash.slice(1) != kept[0]) return;
    history.replaceState(history.state, "",
                         location.pathname + location.search + (kept[1] ? "#" + kept[1] : ""));
  } catch (refused) {
  }
});

// clang-format on

namespace {

void WriteAddress() {
  TKeptLink& kept = Kept();
  kept.Waiting = false;
  if (!kept.Link) return;
  kept.WrittenAt = emscripten_get_now();
  const std::string fragment = kept.Link();
  if (fragment == kept.Written) return;
  toolkit_replace_fragment(fragment.c_str());
  kept.Written = AddressFragment();
}

void WriteAddressLater(void* /*unused*/) { WriteAddress(); }

}  // namespace

std::optional<std::string> TApplication::StartLink() {
  toolkit_restore_link();
  return AddressFragment();
}

void TApplication::KeepLink(std::function<std::string()> link) {
  TKeptLink& kept = Kept();
  kept.Link = std::move(link);
  if (kept.Leaving || !kept.Link) return;
  kept.Written = AddressFragment();
  kept.Leaving = Listen(val::global("window"), "pagehide", [](val) {
    TKeptLink& kept = Kept();
    if (!kept.Link) return;
    const std::string fragment = kept.Link();
    if (fragment != kept.Written) toolkit_store_link(kept.Written.c_str(), fragment.c_str());
  });
}

void TApplication::LinkChanged() {
  TKeptLink& kept = Kept();
  if (!kept.Link || kept.Waiting) return;
  const double wait = kept.WrittenAt + AddressInterval - emscripten_get_now();
  if (wait <= 0) {
    WriteAddress();
    return;
  }
  kept.Waiting = true;
  emscripten_set_timeout(&WriteAddressLater, wait, nullptr);
}

bool TApplication::CanQuit() { return false; }

std::optional<std::string> TApplication::PageAddress() {
  const val location = val::global("location");
  return FromJs(location["origin"]) + FromJs(location["pathname"]) + FromJs(location["search"]);
}

void TApplication::ReportStartError(std::string_view /*program*/, std::string_view caption,
                                    std::string_view text) {
  ShowStandardMessageBox({TMsgDlgType::mtError, std::string(caption), std::string(text)});
}

std::string TApplication::DefaultTitle() { return FromJs(Document()["title"]); }

namespace {

void ServiceWorkerRefused(val /*reason*/) {}

}  // namespace

EMSCRIPTEN_BINDINGS(toolkit_web_application) {
  emscripten::function("toolkitServiceWorkerRefused", &ServiceWorkerRefused);
}
