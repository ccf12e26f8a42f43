// Menus in the page: the bar a row of buttons, each opening its menu, a
// list of items that show their shortcuts. A shortcut works wherever the
// window has the focus, as chosen from its menu.

#include "toolkit/menus.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "toolkit/form.h"
#include "toolkit/web/native.h"

// A menu item's peer: its button, and for a menu on the bar also the list
// it opens; a shortcut's keys as the page names them.
class TMenuPeer {
 public:
  val Button = val::undefined();
  val List = val::undefined();
  bool Ctrl = false;
  bool Shift = false;
  bool Alt = false;
  std::string Key;   // "F5", or empty for a letter or digit
  std::string Code;  // "KeyO", "Digit1": the key's place, whatever the layout
  std::vector<std::unique_ptr<TListener>> Listeners;
};

namespace {

// Every menu list open in the page; one is open at a time.
std::vector<TMenuPeer*>& Menus() {
  static std::vector<TMenuPeer*> menus;
  return menus;
}

void CloseMenus() {
  for (TMenuPeer* menu : Menus()) {
    menu->List.set("hidden", true);
    menu->Button.call<void>("setAttribute", val("aria-expanded"), val("false"));
  }
}

// A click anywhere but in a menu closes the open one.
void CloseMenusOnClickAway() {
  static const auto listener = Listen(Document(), "pointerdown", [](val event) {
    if (event["target"].call<val>("closest", val(".tk-menu")).isNull()) CloseMenus();
  });
  (void)listener;
}

void ReadShortCut(TMenuPeer& peer, std::string_view text) {
  std::string rest(text);
  for (;;) {
    const std::size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string modifier = rest.substr(0, plus);
    if (modifier == "Ctrl") {
      peer.Ctrl = true;
    } else if (modifier == "Shift") {
      peer.Shift = true;
    } else if (modifier == "Alt") {
      peer.Alt = true;
    } else {
      throw Exception("Сочетание клавиш «" + std::string(text) + "» не распознано");
    }
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    peer.Code = std::string("Key") + static_cast<char>(std::toupper(rest[0]));
  } else if (rest.size() == 1 && std::isdigit(static_cast<unsigned char>(rest[0]))) {
    peer.Code = "Digit" + rest;
  } else if (rest.size() >= 2 && rest[0] == 'F' &&
             std::isdigit(static_cast<unsigned char>(rest[1]))) {
    peer.Key = rest;
  } else {
    throw Exception("Сочетание клавиш «" + std::string(text) + "» не распознано");
  }
}

bool Matches(const TMenuPeer& peer, const val& event) {
  const bool ctrl = event["ctrlKey"].as<bool>() || event["metaKey"].as<bool>();
  if (ctrl != peer.Ctrl || event["shiftKey"].as<bool>() != peer.Shift ||
      event["altKey"].as<bool>() != peer.Alt) {
    return false;
  }
  if (!peer.Key.empty()) return event["key"].as<std::string>() == peer.Key;
  return event["code"].as<std::string>() == peer.Code;
}

// A caption as the page shows it, without the '&' before its access key
// ("&&" stands for an '&' of its own), and the access key's letter, empty
// without one.
std::pair<std::string, std::string> SplitAccessKey(std::string_view caption) {
  std::string shown;
  std::string key;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&' || i + 1 == caption.size()) {
      shown += caption[i];
      continue;
    }
    ++i;
    if (caption[i] != '&' && key.empty()) {
      // The whole letter, however many bytes of UTF-8 it takes.
      std::size_t end = i + 1;
      while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) {
        ++end;
      }
      key = caption.substr(i, end - i);
    }
    shown += caption[i];
  }
  return {shown, key};
}

void Open(TMenuPeer& menu) {
  CloseMenus();
  menu.List.set("hidden", false);
  menu.Button.call<void>("setAttribute", val("aria-expanded"), val("true"));
}

// The arrow keys in a menu on the bar, as a desktop's menus take them:
// left and right to the menu beside it on the same bar (opened at its first
// item if this one was open), down into the menu and up and down its items, Home and End to
// its first and last. Whether the key was one of them.
bool Arrow(TMenuPeer& menu, const std::string& key) {
  const bool open = !menu.List["hidden"].as<bool>();
  if (key == "ArrowLeft" || key == "ArrowRight") {
    const val bar = menu.Button.call<val>("closest", val(".tk-menubar"));
    std::vector<TMenuPeer*> beside;
    for (TMenuPeer* other : Menus()) {
      if (other->Button.call<val>("closest", val(".tk-menubar")).strictlyEquals(bar)) {
        beside.push_back(other);
      }
    }
    const auto at = std::find(beside.begin(), beside.end(), &menu);
    if (at == beside.end()) return false;
    const std::size_t count = beside.size();
    const std::size_t here = static_cast<std::size_t>(at - beside.begin());
    TMenuPeer& next = *beside[(here + (key == "ArrowRight" ? 1 : count - 1)) % count];
    next.Button.call<void>("focus");
    if (open) Arrow(next, "ArrowDown");
    return true;
  }
  if (key != "ArrowDown" && key != "ArrowUp" && key != "Home" && key != "End") return false;
  if (!open && key != "ArrowDown") return false;
  const val items = menu.List.call<val>("querySelectorAll", val(".tk-menu-item:not(:disabled)"));
  const int count = items["length"].as<int>();
  if (!open) Open(menu);
  if (count == 0) return true;
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (items[i].strictlyEquals(Document()["activeElement"])) current = i;
  }
  int next = 0;
  if (key == "End" || (key == "ArrowUp" && current <= 0)) {
    next = count - 1;
  } else if (key == "ArrowUp") {
    next = current - 1;
  } else if (key == "ArrowDown" && current >= 0) {
    next = (current + 1) % count;
  }
  items[next].call<void>("focus");
  return true;
}

}  // namespace

TMenuItem::TMenuItem(TForm& form, TMenuItem* parent, std::string_view caption,
                     std::string_view shortCut)
    : peer_(std::make_unique<TMenuPeer>()), caption_(caption), shortCut_(shortCut) {
  auto& formPeer = static_cast<TFormPeer&>(form.Peer());
  val bar = formPeer.MenuBar();
  formPeer.ShowMenuBar();
  TMenuPeer& peer = *peer_;
  if (parent == nullptr) {
    val holder = MakeElement("div", bar);
    holder.set("className", "tk-menu");
    peer.Button = MakeElement("button", holder);
    peer.Button.set("type", "button");
    peer.Button.set("className", "tk-menu-title");
    peer.Button.call<void>("setAttribute", val("role"), val("menuitem"));
    peer.Button.call<void>("setAttribute", val("aria-haspopup"), val("menu"));
    peer.Button.call<void>("setAttribute", val("aria-expanded"), val("false"));
    const auto [shown, key] = SplitAccessKey(caption);
    peer.Button.set("textContent", ToJs(shown));
    // The browser's own access-key chord opens the menu.
    if (!key.empty()) peer.Button.call<void>("setAttribute", val("accesskey"), ToJs(key));
    peer.List = MakeElement("div", holder);
    peer.List.set("className", "tk-menu-list");
    peer.List.call<void>("setAttribute", val("role"), val("menu"));
    peer.List.set("hidden", true);
    Menus().push_back(&peer);
    CloseMenusOnClickAway();
    peer.Listeners.push_back(Listen(peer.Button, "click", [&peer](val) {
      const bool open = !peer.List["hidden"].as<bool>();
      CloseMenus();
      if (open) return;
      peer.List.set("hidden", false);
      peer.Button.call<void>("setAttribute", val("aria-expanded"), val("true"));
    }));
    // Escape closes the menu and gives the focus back to its title; the
    // arrow keys go along the bar and up and down the menu; in the open
    // menu an item's access key chooses it.
    peer.Listeners.push_back(Listen(holder, "keydown", [&peer](val event) {
      const std::string key = event["key"].as<std::string>();
      if (key == "Escape") {
        CloseMenus();
        peer.Button.call<void>("focus");
        return;
      }
      if (event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() ||
          event["metaKey"].as<bool>() || event["shiftKey"].as<bool>()) {
        return;
      }
      if (Arrow(peer, key)) {
        event.call<void>("preventDefault");
        return;
      }
      if (peer.List["hidden"].as<bool>()) return;
      const val typed = event["key"].call<val>("toLowerCase");
      const val items = peer.List.call<val>("querySelectorAll", val("[data-access-key]"));
      for (int i = 0; i < items["length"].as<int>(); ++i) {
        val item = items[i];
        if (item["dataset"]["accessKey"].call<val>("toLowerCase") != typed) continue;
        event.call<void>("preventDefault");
        item.call<void>("click");
        return;
      }
    }));
    return;
  }
  if (parent->Peer().List.isUndefined()) {
    throw Exception("Пункт «" + std::string(caption) + "» стоит в пункте «" + parent->Caption() +
                    "», а не в меню");
  }
  if (!shortCut.empty()) ReadShortCut(peer, shortCut);
  peer.Button = MakeElement("button", parent->Peer().List);
  peer.Button.set("type", "button");
  peer.Button.set("className", "tk-menu-item");
  peer.Button.call<void>("setAttribute", val("role"), val("menuitem"));
  val text = MakeElement("span", peer.Button);
  const auto [shown, key] = SplitAccessKey(caption);
  text.set("textContent", ToJs(shown));
  if (!key.empty()) peer.Button["dataset"].set("accessKey", ToJs(key));
  if (!shortCut.empty()) {
    val keys = MakeElement("span", peer.Button);
    keys.set("className", "tk-shortcut");
    keys.set("textContent", ToJs(shortCut));
    peer.Button.call<void>("setAttribute", val("aria-keyshortcuts"), ToJs(std::string(shortCut)));
  }
  peer.Listeners.push_back(Listen(peer.Button, "click", [this](val) {
    CloseMenus();
    SetUserAction(this, [this] { Click(); });
    Click();
  }));
  if (!shortCut.empty()) {
    // The main window's shortcuts work anywhere in the page; a dialog's
    // within the dialog.
    const val target = formPeer.Secondary() ? formPeer.Frame() : Document();
    peer.Listeners.push_back(Listen(target, "keydown", [this](val event) {
      if (!Matches(*peer_, event) || !Enabled()) return;
      event.call<void>("preventDefault");
      event.call<void>("stopPropagation");
      CloseMenus();
      SetUserAction(this, [this] { Click(); });
      Click();
    }));
  }
}

TMenuItem::~TMenuItem() {
  ForgetUserAction(this);
  std::erase(Menus(), peer_.get());
  peer_->Button.call<void>("remove");
  if (!peer_->List.isUndefined()) peer_->List.call<void>("remove");
}

void TMenuItem::SetEnabled(bool enabled) { peer_->Button.set("disabled", !enabled); }

bool TMenuItem::Enabled() const { return !peer_->Button["disabled"].as<bool>(); }
