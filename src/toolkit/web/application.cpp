// The application object in the page: the page's own event loop; the
// program's arguments, read from the page's address, are
// platform/arguments_web.cpp's.

#include "toolkit/application.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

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
