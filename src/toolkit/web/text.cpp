// The one conversion between the toolkit's UTF-8 and the page's UTF-16
// strings, and the page's elements made from C++.

#include <emscripten/bind.h>

#include <unordered_map>

#include "toolkit/web/native.h"

namespace {

// The code point at `i`, moving `i` past it; a stray byte is U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

val ToJs(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c < 0x10000) {
      wide.push_back(static_cast<char16_t>(c));
    } else {
      wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return val(wide);
}

std::string FromJs(const val& text) {
  if (!text.isString()) return {};
  const std::u16string wide = text.as<std::u16string>();
  std::string out;
  out.reserve(wide.size() * 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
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
