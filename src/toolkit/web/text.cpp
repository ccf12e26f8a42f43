// The toolkit's UTF-8 to the page's UTF-16 strings and back, through the
// one conversion (platform/utf16.h), and the page's elements made from C++.

#include <emscripten/bind.h>

#include <unordered_map>

#include "platform/utf16.h"
#include "toolkit/web/native.h"

val ToJs(std::string_view text) { return val(tarvela::Utf16<char16_t>(text)); }

std::string FromJs(const val& text) {
  if (!text.isString()) return {};
  return tarvela::Utf8(text.as<std::u16string>());
}

val Document() { return val::global("document"); }

val MakeElement(std::string_view tag, const val& parent) {
  val element = Document().call<val>("createElement", ToJs(tag));
  if (!parent.isUndefined()) parent.call<void>("appendChild", element);
  return element;
}

std::string NewElementId() {
  static int last = 0;
  return "tk" + std::to_string(++last);
}

namespace {

// The listeners alive, by number: what the page holds is the number, so
// that an event that comes late for a listener gone finds nothing.
std::unordered_map<int, TListener*>& Listeners() {
  static std::unordered_map<int, TListener*> listeners;
  return listeners;
}

// The object the page holds for a listener: its number, and handleEvent.
struct TEventHandle {
  int Id = 0;
  void handleEvent(val event) const {
    const auto found = Listeners().find(Id);
    if (found != Listeners().end()) found->second->Run(std::move(event));
  }
};

}  // namespace

TListener::TListener(val target, std::string_view type, std::function<void(val)> handler)
    : target_(std::move(target)), type_(ToJs(type)), handler_(std::move(handler)) {
  static int last = 0;
  const int id = ++last;
  Listeners()[id] = this;
  handle_ = val(TEventHandle{id});
  target_.call<void>("addEventListener", type_, handle_);
}

TListener::~TListener() {
  target_.call<void>("removeEventListener", type_, handle_);
  Listeners().erase(handle_["Id"].as<int>());
  handle_.call<void>("delete");
}

std::unique_ptr<TListener> Listen(const val& target, std::string_view type,
                                  std::function<void(val)> handler) {
  return std::make_unique<TListener>(target, type, std::move(handler));
}

TPeer::~TPeer() { element_.call<void>("remove"); }

EMSCRIPTEN_BINDINGS(toolkit_web) {
  emscripten::class_<TEventHandle>("TEventHandle")
      .property("Id", &TEventHandle::Id)
      .function("handleEvent", &TEventHandle::handleEvent);
}
