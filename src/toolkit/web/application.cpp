// The application object in the page: the page's own event loop; the
// program's arguments, read from the page's address, are
// platform/arguments_web.cpp's.

#include "toolkit/application.h"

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
