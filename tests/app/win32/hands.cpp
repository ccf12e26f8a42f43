// The hands on Windows (under wine on Linux): the messages a user's
// keyboard and mouse send the real Win32 controls, through the message
// loop where the program's own navigation sees them.

#include "in_process_hands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/odds_form.h"
#include "app/replay_form.h"
#include "support.h"
// After <windows.h>, which support.h brings in.
#include <oleacc.h>

#include "toolkit/menus.h"

namespace {

// Copies the UTF-16 units one for one, since wchar_t has 16 bits on Windows. A character beyond
// the first 65536 stays a surrogate pair, so loops over the result see units, not characters.
std::wstring WideUnits(std::string_view text) {
  const std::u16string units = Units(text);
  return {units.begin(), units.end()};
}

// A chord as Press needs it. Extended is kept apart from Key because both Enters share one virtual
// key.
struct TKeys {
  WORD Key = 0;
  bool Shift = false, Control = false, Alt = false, Extended = false;
};

WORD VirtualKey(const TChord& chord) {
  switch (chord.Key) {
    case TKey::Enter:
    case TKey::KeypadEnter:
      return VK_RETURN;
    case TKey::Space:
      return VK_SPACE;
    case TKey::Tab:
      return VK_TAB;
    case TKey::Backspace:
      return VK_BACK;
    case TKey::Delete:
      return VK_DELETE;
    case TKey::Insert:
      return VK_INSERT;
    case TKey::Escape:
      return VK_ESCAPE;
    case TKey::Left:
      return VK_LEFT;
    case TKey::Right:
      return VK_RIGHT;
    case TKey::Up:
      return VK_UP;
    case TKey::Down:
      return VK_DOWN;
    case TKey::Home:
      return VK_HOME;
    case TKey::End:
      return VK_END;
    case TKey::PageUp:
      return VK_PRIOR;
    case TKey::PageDown:
      return VK_NEXT;
    case TKey::F1:
      return VK_F1;
    case TKey::F4:
      return VK_F4;
    case TKey::F5:
      return VK_F5;
    case TKey::F6:
      return VK_F6;
    case TKey::Letter:
      // The virtual keys of letters are the codes of the capitals: 'A' is 0x41. A small 'a', 0x61,
      // would be a key of the number pad.
      return static_cast<WORD>(chord.Letter);
  }
  return 0;
}

TKeys ReadKeys(std::string_view keys) {
  const TChord chord = ReadChord(keys);
  // The keypad's Enter is Enter with the extended-key flag.
  return {VirtualKey(chord), chord.Shift, chord.Ctrl, chord.Alt, chord.Key == TKey::KeypadEnter};
}

// Writes the calling thread's key table, where the high bit 0x80 means held down. Posted key
// messages do not change that table themselves, so a handler that asks for Shift or Ctrl would
// miss them without this. Starting from the current table leaves the other keys as they are.
void SetModifiers(bool shift, bool control, bool alt) {
  BYTE keys[256]{};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  keys[VK_MENU] = alt ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Turns a control's name into its object and then its window handle, and works on that handle with
// messages or reads its state back from Windows. Actions mostly end in Pump, so that what they
// posted is handled before the test looks.
class TWin32Hands final : public TInProcessHands {
 public:
  // ResetWindow also creates the window when there is none yet. It clicks buttons and empties
  // fields, so the two stops come before it.
  void Reset() override {
    StopCounting();
    StopAnswering();
    ResetWindow();
  }

  // An empty name types wherever the focus is, with line breaks going through the message loop. A
  // named control is given the focus first and gets its messages directly.
  void Type(std::string_view control, std::string_view text) override {
    if (control.empty()) {
      TypeWhereTheFocusIs(text);
      return;
    }
    TypeText(ControlNamed(control), text);
  }

  void Erase(std::string_view control) override { EraseField(ControlNamed(control)); }

  // Replaces the whole text in one step, without key messages, unlike Type, which adds unit by
  // unit.
  void Fill(std::string_view control, std::string_view text) override {
    TControl* found = ControlNamed(control);
    std::wstring filled = WideUnits(text);
    if (dynamic_cast<TMemo*>(found) != nullptr) {
      std::wstring withCrLf;
      for (const wchar_t c : filled) {
        // A multi-line text box breaks lines at "\r\n", so "a\nb", three units, goes in as four.
        // The text is expected with bare '\n': a '\r' already there would be doubled.
        if (c == L'\n') withCrLf += L'\r';
        withCrLf += c;
      }
      filled = withCrLf;
    }
    SetWindowTextW(TypingTarget(found), filled.c_str());
    Pump();
  }

  void Focus(std::string_view control) override {
    TControl* found = ControlNamed(control);
    for (TTabSheet* sheet : {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3}) {
      // The sheet that holds the control comes forward before the focus is set. IsChild matches at
      // any depth; a control outside the sheets matches none and leaves the page as it is.
      if (IsChild(Native(*sheet), Native(*found))) Form1->PageControl1->SetActivePage(sheet);
    }
    SetFocus(TypingTarget(found));
    Pump();
    // Focused reports a selector when its inner field has the focus, so the names agree although
    // TypingTarget gave the field's handle.
    EXPECT_EQ(Focused(), control) << "the focus did not reach " << control;
  }

  // Posts the key instead of sending it, so that Pump takes it from the queue, offers it to
  // HandleNavigation and lets TranslateMessage make the character.
  void Press(std::string_view keys) override {
    const TKeys read = ReadKeys(keys);
    SetModifiers(read.Shift, read.Control, read.Alt);
    // Read once for both messages: the release goes to the window that got the press, even if the
    // press moves the focus. With no focus the form gets them.
    const HWND focus = GetFocus() != nullptr ? GetFocus() : Native(*Form1);
    // Windows reports keys pressed while Alt is held as the SYSKEY messages.
    const UINT down = read.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = read.Alt ? WM_SYSKEYUP : WM_KEYUP;
    // Bit 24 marks an extended key and bit 29 says Alt is down. Alt+F4 is therefore pressed with
    // 0x20000001, the 1 being the repeat count.
    const LPARAM flags = (read.Extended ? 0x01000000 : 0) | (read.Alt ? 0x20000000 : 0);
    PostMessageW(focus, down, read.Key, 1 | flags);
    // The two top bits say that the key was down before and is now being released.
    PostMessageW(focus, up, read.Key, static_cast<LPARAM>(0xC0000001 | flags));
    Pump();
    // The modifiers are let go only after Pump, because the handlers that read them run inside it.
    SetModifiers(false, false, false);
  }

  // Picks the way by the control's type: a sheet by its tab, a button by BM_CLICK, and anything
  // else by a left press and release in the middle.
  void Click(std::string_view control) override {
    TControl* found = ControlNamed(control);
    if (auto* sheet = dynamic_cast<TTabSheet*>(found)) {
      ShowSheet(sheet);
    } else if (dynamic_cast<TButton*>(found) != nullptr) {
      ::Click(found);
    } else {
      const HWND target = TypingTarget(found);
      RECT area{};
      GetClientRect(target, &area);
      // A client rectangle starts at 0,0, so half its right and bottom is the centre: 120 by 24
      // gives 60,12.
      const LPARAM at = MAKELPARAM(area.right / 2, area.bottom / 2);
      SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(target, WM_LBUTTONUP, 0, at);
      Pump();
    }
  }

  // The index counts from zero. CB_SETCURSEL sets the selection without sending the parent the
  // CBN_SELCHANGE that a user's pick would.
  void Pick(std::string_view selector, int index) override {
    TComboBox* box = SelectorNamed(selector);
    SendMessageW(Native(*box), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Pump();
  }

  // Finds the native menu entry with the component's caption and sends the form that entry's
  // command, without opening a menu. Throws when the name is no menu item or its caption is on no
  // menu.
  void Choose(std::string_view item) override {
    auto* found = dynamic_cast<TMenuItem*>(Component(item));
    if (found == nullptr) throw std::invalid_argument(std::string(item) + " is no menu item");
    // The item on the menu bar by its caption, and the command it sends.
    const HWND window = Native(*Form1);
    const HMENU bar = GetMenu(window);
    for (int m = 0; m < GetMenuItemCount(bar); ++m) {
      const HMENU menu = GetSubMenu(bar, m);
      // A bar entry without a drop-down has no menu handle and is skipped. Only the entries
      // directly under the bar are searched, and the first equal caption wins.
      for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256]{};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        // The caption, '&' before its access key, and the shortcut after a tab.
        std::wstring caption(text);
        // "&Open\tCtrl+O" becomes "&Open". Without a tab find returns npos, which erase would
        // reject by throwing; min turns it into the size, and nothing is erased.
        caption.erase(std::min(caption.find(L'\t'), caption.size()));
        if (Utf8(caption) != found->Caption()) continue;
        // SendMessageW returns only after the form has handled the command; Pump then handles
        // whatever that posted.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetMenuItemID(menu, i), 0), 0);
        Pump();
        return;
      }
    }
    throw std::invalid_argument(std::string(item) + " is on no menu");
  }

  // Gives the x of a character within the text box, with line and column counted from zero. The
  // result is always filled here.
  std::optional<int> CharacterLeft(std::string_view control, int line, int column) override {
    const HWND box = Native(*ControlNamed(control));
    const std::wstring text = Utf16(TextOf(box));
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = text.find(L'\n', at) + 1;
    const LRESULT place =
        SendMessageW(box, EM_POSFROMCHAR, at + static_cast<std::size_t>(column), 0);
    // The low word is the x, read as signed because text scrolled out to the left has a negative
    // place.
    return static_cast<short>(LOWORD(place));
  }

  bool ShowsWholeCaption(std::string_view control) override {
    const HWND label = Native(*ControlNamed(control));
    RECT room{};
    GetClientRect(label, &room);
    // DT_CALCRECT wraps at the width it is given, so the measurement starts from the label's own
    // room.
    RECT needed = room;
    const HDC context = GetDC(label);
    // A fresh device context holds the system's default font; without the label's own font the
    // measured size would be wrong.
    const HGDIOBJ old =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring caption = Utf16(TextOf(label));
    // As the static control draws it: at blanks onto further lines.
    DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(context, old);
    ReleaseDC(label, context);
    // Both sides are compared: wrapped lines add height, while a single word too long for the room
    // widens the rectangle instead.
    return needed.right - needed.left <= room.right && needed.bottom - needed.top <= room.bottom;
  }

  // Reads what the native windows show, not what the objects remember.
  std::string Text(std::string_view control) override {
    TControl* found = ControlNamed(control);
    if (auto* box = dynamic_cast<TComboBox*>(found)) {
      const std::string shown = TextOf(FieldOf(*box));
      // The object's own idea of the text must match the window's. A mismatch fails the test but
      // still returns the shown text.
      EXPECT_EQ(box->Text(), shown) << control;
      return shown;
    }
    if (auto* memo = dynamic_cast<TMemo*>(found)) {
      std::string text = TextOf(Native(*memo));
      std::string lines;
      for (const char c : text) {
        // Undoes the line ends that Fill adds, so a memo's text comes back with '\n' alone.
        if (c != '\r') lines += c;
      }
      return lines;
    }
    if (auto* sheet = dynamic_cast<TTabSheet*>(found)) {
      const HWND tabs = Native(*Form1->PageControl1);
      int index = 0;
      for (int i = 0; TTabSheet * each : {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3}) {
        // The sheet's position in this list serves as the tab's index, so the list must keep the
        // order of the tabs.
        if (each == sheet) index = i;
        ++i;
      }
      wchar_t text[64]{};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      TabCtrl_GetItem(tabs, index, &item);
      return Utf8(text);
    }
    return TextOf(Native(*found));
  }

  // A form gives its outer corner on the screen with the size of its inside. Any other control
  // gives its place within its parent's inside and its full size.
  TPlace Place(std::string_view control) override {
    TControl* found = ControlNamed(control);
    const HWND window = Native(*found);
    if (dynamic_cast<TForm*>(found) != nullptr) {
      RECT frame{};
      GetWindowRect(window, &frame);
      RECT inside{};
      GetClientRect(window, &inside);
      return {frame.left, frame.top, inside.right, inside.bottom};
    }
    const RECT place = PlaceOf(window);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
  }

  TFontShown Font(std::string_view control) override {
    LOGFONTW font{};
    GetObjectW(
        reinterpret_cast<HFONT>(SendMessageW(Native(*ControlNamed(control)), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    // A negative height is the characters'; a positive one would be the cell's.
    return {-font.lfHeight, font.lfWeight >= FW_BOLD};
  }

  std::vector<std::string> Items(std::string_view selector) override {
    TComboBox* box = SelectorNamed(selector);
    const HWND native = Native(*box);
    std::vector<std::string> items;
    const auto count = SendMessageW(native, CB_GETCOUNT, 0, 0);
    for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
      // One unit more than the length, for the terminator that CB_GETLBTEXT writes. "abc" needs
      // four, and the returned length of 3 then cuts the string to its text.
      std::wstring text(static_cast<std::size_t>(SendMessageW(native, CB_GETLBTEXTLEN, i, 0)) + 1,
                        L'\0');
      text.resize(static_cast<std::size_t>(
          SendMessageW(native, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      items.push_back(Utf8(text));
    }
    return items;
  }

  bool Enabled(std::string_view control) override {
    return IsWindowEnabled(Native(*ControlNamed(control)));
  }

  int Progress(std::string_view bar) override {
    return static_cast<int>(SendMessageW(Native(*ControlNamed(bar)), PBM_GETPOS, 0, 0));
  }

  int TopLine(std::string_view memo) override {
    return static_cast<int>(
        SendMessageW(Native(*ControlNamed(memo)), EM_GETFIRSTVISIBLELINE, 0, 0));
  }

  // Start and end count UTF-16 units from zero, with the end just past the last selected one.
  // Equal values mean a bare caret. In a memo a line break counts as two.
  std::pair<int, int> Selection(std::string_view control) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(TypingTarget(ControlNamed(control)), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  std::string Focused() override { return FocusedName(); }

  // Windows counts a control as visible only when all its parents are too, so one on a hidden
  // sheet is not. Being covered by another window makes no difference.
  bool Visible(std::string_view control) override {
    return IsWindowVisible(Native(*ControlNamed(control)));
  }

  // Three outcomes: nothing when the system keeps no annotated names, an empty string when no name
  // could be read, and otherwise the name a screen reader gets.
  std::optional<std::string> AccessibleName(std::string_view control) override {
    // Pairs each successful start of COM with one end, also when COM was already running on this
    // thread. Declared first, it ends last, after the interfaces are released.
    struct TCom {
      HRESULT Started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      ~TCom() {
        if (SUCCEEDED(Started)) CoUninitialize();
      }
    } com;
    // Where the system keeps no annotated names (wine does not), the
    // controls keep the ones it works out itself: there is none of the
    // program's own to hear.
    IAccPropServices* services = nullptr;
    // Creating the service is not proof enough, so the probe also writes a name, to Label7, and
    // counts only if both succeed.
    const bool annotates =
        SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&services))) &&
        SUCCEEDED(services->SetHwndPropStr(Native(*Form1->Label7), static_cast<DWORD>(OBJID_CLIENT),
                                           CHILDID_SELF, PROPID_ACC_NAME,
                                           const_cast<LPWSTR>(L"АТАКУЮЩИЕ")));
    // Depends on the pointer and not on the probe's result: the service may exist although writing
    // the name failed.
    if (services != nullptr) services->Release();
    if (!annotates) return std::nullopt;

    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Native(*ControlNamed(control)),
                                          static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible)))) {
      return std::string();
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR heard = nullptr;
    const bool read = SUCCEEDED(accessible->get_accName(self, &heard));
    const std::string name = read && heard != nullptr ? Utf8(heard) : std::string();
    // Freeing a null string is allowed, so the failed read needs no path of its own.
    SysFreeString(heard);
    accessible->Release();
    return name;
  }

  // Lists each bar caption followed by its entries, indented by two blanks and without the
  // separators.
  std::vector<std::string> MenuBar() override {
    std::vector<std::string> shown;
    const auto caption = [](HMENU menu, int at) {
      wchar_t text[256]{};
      GetMenuStringW(menu, static_cast<UINT>(at), text, 256, MF_BYPOSITION);
      std::wstring kept;
      for (const wchar_t* c = text; *c != L'\0'; ++c) {
        // The tab before a shortcut becomes a blank: "Open\tF5" reads "Open F5".
        kept += *c == L'\t' ? L' ' : *c;
      }
      return Utf8(kept);
    };
    const HMENU bar = GetMenu(Native(*Form1));
    for (int m = 0; m < GetMenuItemCount(bar); ++m) {
      shown.push_back(caption(bar, m));
      const HMENU menu = GetSubMenu(bar, m);
      // Without a drop-down the count is -1, so the loop does not run.
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
        // An item without a shortcut has no tab to become the blank.
        shown.push_back("  " + caption(menu, i) + (HasShortcut(menu, i) ? "" : " "));
      }
    }
    return shown;
  }

  // What the program refuses is shown in boxes the seam catches, and a
  // click in the window's inside reaches no menu: nothing modal waits.
  void BeginCarelessUse() override {}
  void EndCarelessUse() override {}
  // A list a stray key opened closes with the next click or pick.
  void LetItRest(bool) override { Pump(); }

  // Follows the order of the form's description. Sheets are left out, though the controls on them
  // are listed while visible.
  std::vector<std::string> ShownControls() override {
    std::vector<std::string> shown;
    for (const TControlDescription& entry : Form1Description.Controls) {
      if (entry.Kind == TControlKind::TabSheet) continue;
      if (IsWindowVisible(Native(*ControlNamed(entry.Name)))) shown.emplace_back(entry.Name);
    }
    return shown;
  }

  std::string ClickAt(std::string_view control, const TClickAt& click) override {
    const HWND window = Native(*Form1);
    POINT point{click.X, click.Y};
    // The point arrives relative to the named control. 5,5 in a control at 100,40 of the form
    // becomes 105,45, where the search from the form downwards starts.
    MapWindowPoints(Native(*ControlNamed(control)), window, &point, 1);
    // The deepest window there, as the mouse finds it.
    HWND target = window;
    for (;;) {
      // Each step moves the point into the child's own coordinates. The search ends when no child
      // lies there, which returns the window itself, or when the point is outside, which returns
      // null. Hidden windows are passed over.
      const HWND child = ChildWindowFromPointEx(target, point, CWP_SKIPINVISIBLE);
      if (child == nullptr || child == target) break;
      MapWindowPoints(target, child, &point, 1);
      target = child;
    }
    const LPARAM at = MAKELPARAM(point.x, point.y);
    const bool left = click.Button == TMouseButton::Left;
    const WPARAM button = left ? MK_LBUTTON : MK_MBUTTON;
    const WPARAM held = button | (click.Shift ? MK_SHIFT : 0);
    const UINT down = left ? WM_LBUTTONDOWN : WM_MBUTTONDOWN;
    const UINT up = left ? WM_LBUTTONUP : WM_MBUTTONUP;
    SendMessageW(target, down, held, at);
    // On release the button's own flag is gone while Shift may still be held.
    SendMessageW(target, up, held & ~button, at);
    // Windows sends a double click as press, release, double-click message, release; the first two
    // went out above.
    if (click.Double) {
      SendMessageW(target, left ? WM_LBUTTONDBLCLK : WM_MBUTTONDBLCLK, held, at);
      SendMessageW(target, up, held & ~button, at);
    }
    // A click leaves no list open for long.
    ReleaseCapture();
    Pump();
    wchar_t name[64]{};
    // Returns the class of the window that was really hit, which may be another than the control
    // named.
    GetClassNameW(target, name, 64);
    return Utf8(name);
  }

  // The list opens in the selector whatever its state: the keys go on.
  bool PickWithKeys(std::string_view selector, const std::vector<bool>& steps, bool take) override {
    TComboBox* box = SelectorNamed(selector);
    // Press posts to whatever has the focus, so the field must have it before the first key.
    SetFocus(FieldOf(*box));
    Press("Alt+Down");
    for (const bool down : steps) Press(down ? "Down" : "Up");
    Press(take ? "Enter" : "Escape");
    // Closes the list in case the keys left it open.
    SendMessageW(Native(*box), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    return true;
  }

  void EmptyClipboard(bool) override {
    // When another program holds the clipboard open, this fails and the contents stay.
    if (OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      CloseClipboard();
    }
  }

  // A field's menu sends its commands as these messages; the menu itself,
  // modal, is not opened.
  std::string UseEditMenu(std::string_view field, bool emptyClipboardWhileOpen,
                          const std::function<int(int)>& choose) override {
    static const std::vector<std::pair<UINT, const char*>> commands = {
        {WM_UNDO, "undo"},   {WM_CUT, "cut"},      {WM_COPY, "copy"},
        {WM_PASTE, "paste"}, {WM_CLEAR, "delete"}, {EM_SETSEL, "select all"}};
    const HWND target = TypingTarget(ControlNamed(field));
    if (emptyClipboardWhileOpen) EmptyClipboard(false);
    // The chooser gets the number of commands, 6, and must return an index from 0 to 5.
    const auto& [command, name] =
        commands[static_cast<std::size_t>(choose(static_cast<int>(commands.size())))];
    // For EM_SETSEL the range from 0 to -1 means the whole text; the other messages take no
    // parameters.
    SendMessageW(target, command, 0, command == EM_SETSEL ? -1 : 0);
    Pump();
    return name;
  }

  std::string Path(std::string_view file) override {
    // Wine shows the root of the file system as drive Z:, so "/tmp/a" becomes "Z:/tmp/a". The
    // slashes stay, unlike in WindowsPath.
    return file.starts_with('/') ? "Z:" + std::string(file) : std::string(file);
  }

  // The leading :: is needed, since the plain name would call this method again without end.
  std::vector<TMessageBox> TakeBoxes() override { return ::TakeBoxes(); }

 private:
  void Settle() override { Pump(); }

  // A careless user's typing: a line break, either kind, as the Enter key
  // through the message loop, as the program's own keys see it.
  void TypeWhereTheFocusIs(std::string_view text) {
    for (const wchar_t c : WideUnits(text)) {
      // Each '\r' and each '\n' is an Enter of its own, so "\r\n" presses it twice.
      if (c == L'\r' || c == L'\n') {
        Press("Enter");
      } else {
        // The focus is looked up anew for each unit, because an Enter in between may have moved
        // it.
        SendMessageW(GetFocus() != nullptr ? GetFocus() : Native(*Form1), WM_CHAR, c, 1);
      }
    }
    Pump();
  }

  static bool HasShortcut(HMENU menu, int at) {
    wchar_t text[256]{};
    GetMenuStringW(menu, static_cast<UINT>(at), text, 256, MF_BYPOSITION);
    return std::wstring_view(text).find(L'\t') != std::wstring_view::npos;
  }

  bool Picture(std::string_view window, std::string_view file) override {
    const std::wstring path =
        WindowsPath(std::string(TARVELA_PICTURE_DIR) + "/" + std::string(file));
    // SavePicture reports failure by throwing; here that becomes false.
    try {
      SavePicture(Native(*FormNamed(window)), path);
    } catch (const std::exception&) {
      return false;
    }
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // High contrast as its schemes set it: the system's colours, white on
  // black, which every program reads; the user's own come back after.
  void UseScheme(TScheme scheme) override {
    static const int roles[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT};
    if (scheme == TScheme::Dark) {
      // Saved only when nothing is saved yet: a second Dark in a row would otherwise store the
      // dark colours as the user's own.
      if (own_.empty())
        for (const int role : roles) own_.push_back(GetSysColor(role));
      // Matched to roles by position: black window, white text, black button face, white button
      // text.
      const COLORREF dark[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};
      SetSysColors(4, roles, dark);
    } else if (!own_.empty()) {
      // These colours belong to the whole system, not just this program, so they must be put back.
      // Clearing the list lets the next Dark save afresh.
      SetSysColors(4, roles, own_.data());
      own_.clear();
    }
    Pump();
  }

  TRgb PixelAt(std::string_view control, int x, int y) override {
    const HWND window = Native(*ControlNamed(control));
    // Paints the control at once, so that the pixel read is not from before the last change. The
    // point counts from the inside's corner and must lie in its visible part.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    const HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
  }

 private:
  // The user's colours in the order of roles; empty while no dark scheme is set.
  std::vector<COLORREF> own_;
};

}  // namespace

// Built at the first call and kept until the program ends, so saved colours outlast a single test.
THands& Hands() {
  static TWin32Hands hands;
  return hands;
}

// The arguments pass through RunProgram, which throws on a quote or backslash.
TRun RunCli(const std::vector<std::string>& arguments) {
  const TProgramRun run = RunProgram(TARVELA_CLI, arguments);
  return {static_cast<int>(run.ExitCode), run.Output, run.Error};
}

TRun RunShell(const std::string& command) {
  // The command line's folder first on PATH, for this process and so for
  // the shell it starts.
  static const bool pathSet = [] {
    // A static's initialiser runs once, so PATH gains the folder one time however many commands
    // follow. Cutting at the last backslash leaves the folder without its closing one.
    std::wstring folder = WindowsPath(TARVELA_CLI);
    folder.erase(folder.find_last_of(L'\\'));
    std::wstring path(32767, L'\0');
    // The call returns the length without the terminator, or 0 when PATH is not set, which leaves
    // an empty string.
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), 32767));
    return SetEnvironmentVariableW(L"PATH", (folder + L";" + path).c_str()) != 0;
  }();
  EXPECT_TRUE(pathSet);
  // The command reaches cmd.exe as written, with no quoting added.
  const TProgramRun run = RunCommandLine(L"cmd.exe /c " + Utf16(command));
  return {static_cast<int>(run.ExitCode), run.Output, run.Error};
}
