// A careless user at the window on Windows: a seeded stream of random
// clicks, keys, typed and pasted text, picked items and the edit commands of
// the fields' menus over all three tab sheets, sent as the messages a
// user's keyboard and mouse send. The program must come through it running,
// with both teams within their limits and every fighter one the window
// could have added.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>

#include "engine/fighter.h"
#include "engine/text.h"
#include "support.h"
#include "toolkit/dialogs.h"

namespace {

constexpr std::uint32_t StreamSeed = 20261222;
constexpr int StreamLength = 8000;

class TRandomUser {
 public:
  explicit TRandomUser(std::uint32_t seed) : random_(seed) {}

  // Plays one event; returns what it did, for the report of a failure.
  std::string Act() {
    const int pick = Below(100);
    if (pick < 28) return ClickSomewhere();
    if (pick < 40) return ClickAButton();
    if (pick < 64) return PressKey();
    if (pick < 76) return TypeText();
    if (pick < 82) return Erase();
    if (pick < 87) return Paste();
    if (pick < 94) return PickAnItem();
    if (pick < 97) return ShowTab();
    return EditCommand();
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T& OneOf(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }

  // The controls of the sheet in front, and the page control, as windows.
  static std::vector<HWND> Shown() {
    std::vector<HWND> shown;
    for (const TControlDescription& entry : Form1Description.Controls) {
      if (entry.Kind == TControlKind::TabSheet) continue;
      const HWND window = Native(*dynamic_cast<TControl*>(Form1->FindComponent(entry.Name)));
      if (IsWindowVisible(window)) shown.push_back(window);
    }
    return shown;
  }

  static std::string ClassOf(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    return Utf8(name);
  }

  // Where keys go: the focus, or the window.
  static HWND KeyTarget() {
    const HWND focus = GetFocus();
    return focus != nullptr ? focus : Native(*Form1);
  }

  static void SetModifiers(bool control, bool shift, bool alt) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(keys);
  }

  // A key pressed and let go, through the message loop.
  static void Key(HWND target, WORD key, bool control = false, bool shift = false,
                  bool alt = false) {
    SetModifiers(control, shift, alt);
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    PostMessageW(target, down, key, alt ? 0x20000001 : 1);
    PostMessageW(target, up, key, alt ? 0xE0000001 : 0xC0000001);
    Pump();
    SetModifiers(false, false, false);
  }

  std::string ClickSomewhere() {
    const HWND window = Native(*Form1);
    RECT inside{};
    GetClientRect(window, &inside);
    // Mostly on a control, where clicks do something; sometimes anywhere.
    POINT point{Below(inside.right), Below(inside.bottom)};
    if (Chance(70)) {
      const HWND control = OneOf(Shown());
      RECT area{};
      GetClientRect(control, &area);
      point = {Below(std::max(1L, area.right)), Below(std::max(1L, area.bottom))};
      MapWindowPoints(control, window, &point, 1);
    }
    // The deepest window there, as the mouse finds it.
    HWND target = window;
    POINT local = point;
    for (;;) {
      const HWND child = ChildWindowFromPointEx(target, local, CWP_SKIPINVISIBLE);
      if (child == nullptr || child == target) break;
      MapWindowPoints(target, child, &local, 1);
      target = child;
    }
    const LPARAM at = MAKELPARAM(local.x, local.y);
    const bool shift = Chance(10);
    const WPARAM held = MK_LBUTTON | (shift ? MK_SHIFT : 0);
    SendMessageW(target, WM_LBUTTONDOWN, held, at);
    SendMessageW(target, WM_LBUTTONUP, held & ~WPARAM{MK_LBUTTON}, at);
    if (Chance(15)) {
      SendMessageW(target, WM_LBUTTONDBLCLK, held, at);
      SendMessageW(target, WM_LBUTTONUP, held & ~WPARAM{MK_LBUTTON}, at);
    }
    // A click leaves no list open for long.
    ReleaseCapture();
    Pump();
    return "click at " + std::to_string(point.x) + "," + std::to_string(point.y) + " on " +
           ClassOf(target);
  }

  // The buttons are what a user clicks most.
  std::string ClickAButton() {
    std::vector<TButton*> shown;
    for (TButton* button :
         {Form1->Button1, Form1->Button3, Form1->Button4, Form1->Button5, Form1->Button6}) {
      if (IsWindowVisible(Native(*button))) shown.push_back(button);
    }
    if (shown.empty()) return "no button shown";
    TButton* button = OneOf(shown);
    // «Очистить» less often than the others, so that the teams grow.
    if ((button == Form1->Button3 || button == Form1->Button4) && Chance(75)) {
      button = OneOf(shown);
    }
    Click(button);
    return "button " + button->Name();
  }

  // An item picked from a selector's drop-down list with the keys.
  std::string PickAnItem() {
    std::vector<TComboBox*> shown;
    for (TComboBox* box :
         {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
      if (IsWindowVisible(Native(*box))) shown.push_back(box);
    }
    if (shown.empty()) return "no selector shown";
    TComboBox* box = OneOf(shown);
    const HWND field = FieldOf(*box);
    SetFocus(field);
    Key(field, VK_DOWN, false, false, true);
    const int steps = Below(box->Items->Count() + 2);
    for (int i = 0; i < steps; ++i) Key(field, Chance(80) ? VK_DOWN : VK_UP);
    Key(field, Chance(85) ? VK_RETURN : VK_ESCAPE);
    SendMessageW(Native(*box), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    return "picked from " + box->Name() + " after " + std::to_string(steps) + " steps";
  }

  // Select all, delete: a field begun again.
  std::string Erase() {
    const HWND target = KeyOrFieldTarget();
    Key(target, 'A', true);
    Key(target, VK_DELETE);
    return "erased " + ClassOf(target);
  }

  std::string PressKey() {
    struct TKey {
      WORD Key;
      bool Control;
      bool Shift;
      bool Alt;
    };
    static const std::vector<TKey> keys = {
        {VK_TAB, false, false, false},    {VK_TAB, false, true, false},
        {VK_RETURN, false, false, false}, {VK_SPACE, false, false, false},
        {VK_ESCAPE, false, false, false}, {VK_BACK, false, false, false},
        {VK_DELETE, false, false, false}, {VK_LEFT, false, false, false},
        {VK_RIGHT, false, false, false},  {VK_UP, false, false, false},
        {VK_DOWN, false, false, false},   {VK_DOWN, false, false, true},
        {VK_HOME, false, false, false},   {VK_END, false, true, false},
        {VK_PRIOR, false, false, false},  {VK_NEXT, false, false, false},
        {VK_F4, false, false, false},     {'A', true, false, false},
        {'C', true, false, false},        {'X', true, false, false},
        {'V', true, false, false},        {'Z', true, false, false},
        {'Y', true, false, false},        {VK_INSERT, false, true, false},
        {VK_DELETE, false, true, false},  {VK_TAB, true, false, false},
        {VK_NEXT, true, false, false},    {VK_BACK, true, false, false},
    };
    const TKey& key = OneOf(keys);
    const HWND target = KeyTarget();
    Key(target, key.Key, key.Control, key.Shift, key.Alt);
    return "key " + std::to_string(key.Key) + (key.Control ? " ctrl" : "") +
           (key.Shift ? " shift" : "") + (key.Alt ? " alt" : "") + " to " + ClassOf(target);
  }

  // A text as a careless user types or pastes it: letters of both
  // alphabets, digits, blanks, and now and then a line break, another
  // control character, a separator, half of a surrogate pair or a whole one.
  std::wstring RandomText(int longest) {
    static const std::wstring common =
        L"абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
        L"abcdefghijklmnopqrstuvwxyzABCKMOPTX0123456789 -.,!?«»";
    static const std::vector<wchar_t> rare = {L'\n',  L'\r',  L'\t',  0x0085, 0x009B, 0x2028,
                                              0x2029, 0xD83D, 0xDC09, 0x0000, 0x001B, 0x00A0};
    std::wstring text;
    const int length = Chance(3) ? tarvela::MaxNameLength - 2 + Below(5) : Below(longest + 1);
    for (int i = 0; i < length; ++i) {
      if (Chance(2)) {
        text += OneOf(rare);
      } else if (Chance(1)) {
        text += L"\U0001F409";
      } else {
        text += common[static_cast<std::size_t>(Below(static_cast<int>(common.size())))];
      }
    }
    if (Chance(10)) {
      // The texts the selectors know, whole or begun.
      static const std::vector<std::wstring> known = {
          L"маг", L"боец", L"вампир", L"ВК", L"вк", L"BK", L"1", L"3", L"7", L"9", L"mage"};
      text = OneOf(known);
    }
    return text;
  }

  std::string TypeText() {
    const std::wstring text = RandomText(8);
    const HWND target = KeyOrFieldTarget();
    for (const wchar_t c : text) {
      // A line break comes as the Enter key, through the message loop.
      if (c == L'\r' || c == L'\n') {
        Key(target, VK_RETURN);
      } else {
        SendMessageW(target, WM_CHAR, c, 1);
      }
    }
    Pump();
    return "typed " + std::to_string(text.size()) + " characters to " + ClassOf(target);
  }

  std::string Paste() {
    const int what = Below(4);
    if (what == 0) {
      if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
      }
    } else {
      const std::wstring text = RandomText(40);
      SetClipboardText(Utf8(text));
    }
    const HWND target = KeyOrFieldTarget();
    if (Chance(50)) {
      Key(target, 'V', true);
    } else {
      Key(target, VK_INSERT, false, true);
    }
    return std::string("paste (") + (what == 0 ? "nothing" : "text") + ") to " + ClassOf(target);
  }

  std::string ShowTab() {
    const int index = Below(3);
    ShowSheet(index == 0 ? Form1->TabSheet1 : index == 1 ? Form1->TabSheet2 : Form1->TabSheet3);
    return "tab " + std::to_string(index);
  }

  // Whatever has the focus, or half the time a field or text box clicked
  // first.
  HWND KeyOrFieldTarget() {
    const std::vector<HWND> fields = Fields();
    if (fields.empty() || Chance(50)) return KeyTarget();
    const HWND field = OneOf(fields);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    return field;
  }

  // The edit fields (selectors' fields included) and text boxes on the
  // sheet in front.
  static std::vector<HWND> Fields() {
    std::vector<HWND> fields;
    for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) {
      // The name fields, where most typing goes, three times over.
      if (IsWindowVisible(Native(*edit))) fields.insert(fields.end(), 3, Native(*edit));
    }
    for (TComboBox* box :
         {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
      if (IsWindowVisible(Native(*box))) fields.push_back(FieldOf(*box));
    }
    for (TMemo* memo : {Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4}) {
      if (IsWindowVisible(Native(*memo))) fields.push_back(Native(*memo));
    }
    return fields;
  }

  // One command of a field's or text box's standard menu, as the menu
  // sends it.
  std::string EditCommand() {
    const std::vector<HWND> fields = Fields();
    if (fields.empty()) return "no field for a menu";
    const HWND field = OneOf(fields);
    static const std::vector<std::pair<UINT, const char*>> commands = {
        {WM_UNDO, "undo"},   {WM_CUT, "cut"},      {WM_COPY, "copy"},
        {WM_PASTE, "paste"}, {WM_CLEAR, "delete"}, {EM_SETSEL, "select all"}};
    const auto& [command, name] = OneOf(commands);
    if (Chance(30) && OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    SendMessageW(field, command, 0, command == EM_SETSEL ? -1 : 0);
    Pump();
    return std::string("menu «") + name + "» of " + ClassOf(field);
  }

  std::mt19937 random_;
};

// Why a fighter could not have come from the window, or nothing.
std::string FighterProblem(const tarvela::TFighter& fighter) {
  if (tarvela::CheckName(fighter.Name) != tarvela::TNameProblem::None) return "its name";
  if (fighter.ClassIndex < 0 || fighter.ClassIndex >= tarvela::ClassCount) return "its class";
  if (fighter.Level < 0 || fighter.Level >= tarvela::LevelCount) return "its level";
  if (fighter.Health > tarvela::FullHealth(fighter.Level)) return "its health";
  if (fighter.Active != 0 && fighter.Active != 1) return "its state";
  return {};
}

int FighterCount() {
  return Form1->Battle().FighterCount(tarvela::SideAttackers) +
         Form1->Battle().FighterCount(tarvela::SideDefenders);
}

// What, if anything, is wrong with the teams now.
std::string TeamProblem() {
  for (const std::int32_t side : {tarvela::SideAttackers, tarvela::SideDefenders}) {
    const auto fighters = Form1->Battle().Fighters(side);
    const std::int32_t count = Form1->Battle().FighterCount(side);
    if (count < 0 || count > tarvela::MaxFighters ||
        fighters.size() != static_cast<std::size_t>(count)) {
      return "side " + std::to_string(side) + " holds " + std::to_string(count) + " fighters";
    }
    for (const tarvela::TFighter& fighter : fighters) {
      const std::string problem = FighterProblem(fighter);
      if (!problem.empty()) {
        return "side " + std::to_string(side) + ": fighter «" + fighter.Name + "» is wrong in " +
               problem;
      }
    }
  }
  return {};
}

TEST(WindowRandomInput, ACarelessUserLeavesTheProgramSound) {
  ResetWindow();
  TRandomUser user(StreamSeed);
  std::deque<std::string> recent;
  int fighters = 0;
  int added = 0;
  std::size_t refused = 0;
  for (int event = 0; event < StreamLength; ++event) {
    recent.push_back(std::to_string(event) + ": " + user.Act());
    if (recent.size() > 12) recent.pop_front();
    refused += TakeBoxes().size();
    const int count = FighterCount();
    if (count > fighters) added += count - fighters;
    fighters = count;

    const std::string problem = TeamProblem();
    if (!problem.empty()) {
      std::string report = problem + "\nafter these events, seed " + std::to_string(StreamSeed);
      for (const std::string& line : recent) report += "\n  " + line;
      FAIL() << report;
    }
  }
  EXPECT_TRUE(Form1->Visible());
  // The stream reaches both the adding and the refusals; without them it
  // would prove little.
  std::printf("%d fighters added, %zu refusals\n", added, refused);
  EXPECT_GT(added, 0);
  EXPECT_GT(refused, 0u);
  ResetWindow();
}

}  // namespace
