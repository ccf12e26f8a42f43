// The application object in the page: the first window shown in the page,
// the page's own event loop, and the program's arguments read from the
// page's address.

#include "toolkit/application.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "toolkit/message_box.h"
#include "toolkit/web/native.h"

class TApplication::TSystem {};

TApplication::TApplication() {
  if (Application != nullptr) throw Exception("Объект приложения уже создан");
  Application = this;
}

TApplication::~TApplication() {
  while (!forms_.empty()) forms_.pop_back();
  system_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (!system_) system_ = std::make_unique<TSystem>();
}

void TApplication::Run() {
  if (!system_) throw Exception("Приложение не начато: нет вызова Initialize");
  if (forms_.empty()) return;
  forms_.front()->Show();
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

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes as the bytes they stand for; a '%' that starts none stays.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// The page's address fragment holds the options, since nothing after '#'
// reaches a server: "#seed=42&..." is the command line "--seed=42 ...",
// each value percent-encoded UTF-8.
std::vector<std::string> TApplication::Arguments(int /*argc*/, char** /*argv*/) {
  std::string fragment = FromJs(val::global("location")["hash"]);
  if (fragment.starts_with("#")) fragment.erase(0, 1);
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < fragment.size()) {
    std::size_t end = fragment.find('&', start);
    if (end == std::string::npos) end = fragment.size();
    const std::string_view piece = std::string_view(fragment).substr(start, end - start);
    if (!piece.empty()) arguments.push_back("--" + PercentDecoded(piece));
    start = end + 1;
  }
  return arguments;
}

void TApplication::ReportStartError(std::string_view /*program*/, std::string_view caption,
                                    std::string_view text) {
  ShowStandardMessageBox({TMsgDlgType::mtError, std::string(caption), std::string(text)});
}

std::string TApplication::DefaultTitle() { return FromJs(Document()["title"]); }
