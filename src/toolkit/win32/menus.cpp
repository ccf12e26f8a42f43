// Menus on Windows: the form's menu bar is a menu of the window, each menu
// on it a pop-up menu, each item a command of its own, and each shortcut an
// accelerator of the form that sends the item's command. The shortcut
// stands after the caption, as Windows' menus show it.

#include <map>

#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/win32/native.h"

class TMenuPeer {
 public:
  HWND Window = nullptr;      // the form whose menu bar holds it
  HMENU Container = nullptr;  // the bar, for a menu; the menu, for an item
  HMENU Menu = nullptr;       // a menu on the bar: the list it opens
  WORD Command = 0;           // an item: the command it sends

  // Where it stands in its container.
  int Position() const {
    const int count = GetMenuItemCount(Container);
    for (int i = 0; i < count; ++i) {
      if (Menu != nullptr ? GetSubMenu(Container, i) == Menu
                          : GetMenuItemID(Container, i) == Command) {
        return i;
      }
    }
    return -1;
  }
};

namespace {

// The items by their commands; the first command leaves room below for the
// system's own. Never destroyed: a form kept in a static object (as a test
// keeps its application) takes its items down after the other statics.
std::map<WORD, TMenuItem*>& Commands() {
  static auto* commands = new std::map<WORD, TMenuItem*>;
  return *commands;
}

WORD NewCommand() {
  static WORD next = 1000;
  return next++;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The virtual key of a key's name as a shortcut writes it, 0 for none.
WORD KeyNamed(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return static_cast<WORD>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<WORD>(c);
    return 0;
  }
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 24 ? static_cast<WORD>(VK_F1 + number - 1) : 0;
  }
  static constexpr struct {
    std::string_view Name;
    WORD Key;
  } Named[] = {
      {"Del", VK_DELETE},  {"Delete", VK_DELETE}, {"Ins", VK_INSERT},    {"Insert", VK_INSERT},
      {"Home", VK_HOME},   {"End", VK_END},       {"PgUp", VK_PRIOR},    {"PgDown", VK_NEXT},
      {"Left", VK_LEFT},   {"Right", VK_RIGHT},   {"Up", VK_UP},         {"Down", VK_DOWN},
      {"Esc", VK_ESCAPE},  {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Enter", VK_RETURN},
      {"Space", VK_SPACE}, {"Tab", VK_TAB},       {"Backspace", VK_BACK}};
  for (const auto& each : Named) {
    if (SameWord(each.Name, name)) return each.Key;
  }
  return 0;
}

// "Ctrl+Shift+C": the modifiers, then one key.
ACCEL ParseShortCut(std::string_view shortCut, WORD command) {
  ACCEL accelerator{FVIRTKEY, 0, command};
  std::string_view rest = shortCut;
  for (;;) {
    const std::size_t plus = rest.find('+');
    const std::string_view part = rest.substr(0, plus);
    if (plus == std::string_view::npos) {
      accelerator.key = part.empty() ? 0 : KeyNamed(part);
      break;
    }
    if (SameWord(part, "Ctrl")) {
      accelerator.fVirt |= FCONTROL;
    } else if (SameWord(part, "Shift")) {
      accelerator.fVirt |= FSHIFT;
    } else if (SameWord(part, "Alt")) {
      accelerator.fVirt |= FALT;
    } else {
      break;
    }
    rest.remove_prefix(plus + 1);
  }
  if (accelerator.key == 0) {
    throw Exception("Сочетание клавиш «" + std::string(shortCut) + "» не распознано");
  }
  return accelerator;
}

}  // namespace

bool ChooseMenuItem(WORD command) {
  const auto found = Commands().find(command);
  if (found == Commands().end()) return false;
  found->second->Click();
  return true;
}

TMenuItem::TMenuItem(TForm& form, TMenuItem* parent, std::string_view caption,
                     std::string_view shortCut)
    : peer_(std::make_unique<TMenuPeer>()), caption_(caption), shortCut_(shortCut) {
  peer_->Window = Native(form);
  if (parent == nullptr) {
    peer_->Container = MenuBarOf(form);
    peer_->Menu = CreatePopupMenu();
    AppendMenuW(peer_->Container, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(peer_->Menu),
                Utf16(caption).c_str());
  } else {
    peer_->Container = parent->Peer().Menu;
    if (peer_->Container == nullptr) {
      throw Exception("Пункт «" + std::string(caption) + "» стоит в пункте «" + parent->Caption() +
                      "», а не в меню");
    }
    const WORD command = NewCommand();
    std::wstring text = Utf16(caption);
    if (!shortCut.empty()) {
      AddAccelerator(form, ParseShortCut(shortCut, command));
      text += L'\t' + Utf16(shortCut);
    }
    peer_->Command = command;
    AppendMenuW(peer_->Container, MF_STRING, command, text.c_str());
    Commands()[command] = this;
  }
  DrawMenuBar(peer_->Window);
}

TMenuItem::~TMenuItem() {
  if (peer_->Command != 0) Commands().erase(peer_->Command);
  // Gone already when the window went first, with its menu bar.
  if (IsMenu(peer_->Container)) {
    // A menu takes its list with it.
    const int position = peer_->Position();
    if (position >= 0) DeleteMenu(peer_->Container, static_cast<UINT>(position), MF_BYPOSITION);
    if (IsWindow(peer_->Window)) DrawMenuBar(peer_->Window);
  }
}

void TMenuItem::SetEnabled(bool enabled) {
  const int position = peer_->Position();
  if (position < 0) return;
  EnableMenuItem(peer_->Container, static_cast<UINT>(position),
                 MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(peer_->Window);
}

bool TMenuItem::Enabled() const {
  const int position = peer_->Position();
  if (position < 0) return false;
  const UINT state = GetMenuState(peer_->Container, static_cast<UINT>(position), MF_BYPOSITION);
  return (state & (MF_GRAYED | MF_DISABLED)) == 0;
}
