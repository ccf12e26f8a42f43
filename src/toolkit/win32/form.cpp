// The window on Windows: a top-level window of our own class around the
// controls, with the menu bar, when it has one, above them. Its closing
// asks the form's OnClose; with a fixed inside it keeps its size; it scales
// itself and every control when it moves to a monitor of other dots per
// inch; it moves the keyboard focus along the tab order and turns its menu
// items' shortcuts into their commands. A secondary window is owned by its
// owner's: Windows keeps it above that window and destroys it with it.

#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/win32/dpi.h"
#include "toolkit/win32/native.h"

namespace {

// A fixed frame that cannot be maximised: the controls stand where the
// description puts them, and the window takes the size of its content.
constexpr DWORD FormStyle =
    (WS_OVERLAPPEDWINDOW & ~(WS_MAXIMIZEBOX | WS_THICKFRAME)) | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

bool TakesFocus(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

class TFormPeer final : public TPeer {
 public:
  TFormPeer(TForm& form, HWND owner) : TPeer(form), form_(form), owned_(owner != nullptr) {
    Create(ContainerClass(), FormStyle, FormExStyle, owner, nullptr);
  }
  ~TFormPeer() override {
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  }

  HMENU MenuBar() {
    if (GetMenu(Handle()) == nullptr) SetMenu(Handle(), CreateMenu());
    return GetMenu(Handle());
  }

  void AddAccelerator(const ACCEL& accelerator) {
    acceleratorList_.push_back(accelerator);
    if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
    accelerators_ =
        CreateAcceleratorTableW(acceleratorList_.data(), static_cast<int>(acceleratorList_.size()));
  }
  HACCEL Accelerators() const { return accelerators_; }
  TForm& Form() const { return form_; }

  // What the menu bar adds to the frame's height, 0 without one.
  int MenuHeight(int dpi) const {
    if (GetMenu(Handle()) == nullptr) return 0;
    const SIZE any{100, 100};
    const RECT with = FrameAround(any, FormStyle, FormExStyle, true, dpi);
    const RECT without = FrameAround(any, FormStyle, FormExStyle, false, dpi);
    return (with.bottom - with.top) - (without.bottom - without.top);
  }

  void Locate(const TBounds& frame, std::optional<std::pair<int, int>> inside) {
    frame_ = frame;
    inside_ = inside;
    const int dpi = DpiAt({frame.Left, frame.Top});
    Rescale(dpi);
  }

  void Rescale(int dpi) override {
    TPeer::Rescale(dpi);
    // The window grows by its menu bar: the inside keeps its size.
    SIZE outer{Scale(frame_.Width, dpi), Scale(frame_.Height, dpi) + MenuHeight(dpi)};
    if (inside_) {
      const RECT around = FrameAround({Scale(inside_->first, dpi), Scale(inside_->second, dpi)},
                                      FormStyle, FormExStyle, GetMenu(Handle()) != nullptr, dpi);
      outer = {around.right - around.left, around.bottom - around.top};
    }
    // The size that WM_GETMINMAXINFO then holds the window to.
    outer_ = outer;
    SetWindowPos(Handle(), nullptr, Scale(frame_.Left, dpi), Scale(frame_.Top, dpi), outer.cx,
                 outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (inside_) {
      // The frame as the system draws it, which can differ from what it
      // says beforehand (as while the dots per inch change).
      RECT got{};
      GetClientRect(Handle(), &got);
      outer.cx += Scale(inside_->first, dpi) - got.right;
      outer.cy += Scale(inside_->second, dpi) - got.bottom;
      outer_ = outer;
      SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // Inside the work area of the monitor the window stands on, clear of the
  // taskbar: moved in from an edge it would cross, and to the area's top
  // left corner where it is larger than the area. The place is kept at 96
  // dots per inch, so that a change of monitor keeps it.
  void FitWorkArea() {
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    const LONG left =
        std::max(work.left, std::min(frame.left, work.right - (frame.right - frame.left)));
    const LONG top =
        std::max(work.top, std::min(frame.top, work.bottom - (frame.bottom - frame.top)));
    if (left == frame.left && top == frame.top) return;
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int dpi = DpiOf(Handle());
    frame_.Left = MulDiv(left, USER_DEFAULT_SCREEN_DPI, dpi);
    frame_.Top = MulDiv(top, USER_DEFAULT_SCREEN_DPI, dpi);
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_CLOSE:
        if (form_.DoClose()) {
          ShowWindow(Handle(), SW_HIDE);
          // As the last of the program's main windows goes, so does the
          // program; a secondary window only hides.
          if (!owned_ && !AnyMainFormVisible()) PostQuitMessage(0);
        }
        return true;
      case WM_GETMINMAXINFO:
        if (inside_ && outer_.cx > 0) {
          auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
          limits->ptMinTrackSize = limits->ptMaxTrackSize = {outer_.cx, outer_.cy};
          return true;
        }
        return false;
      case WM_DPICHANGED: {
        const int dpi = HIWORD(wParam);
        EnumChildWindows(
            Handle(),
            [](HWND child, LPARAM newDpi) -> BOOL {
              if (TPeer* peer = PeerOf(child)) peer->Rescale(static_cast<int>(newDpi));
              return TRUE;
            },
            dpi);
        // Where Windows suggests, at the size of the content.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        frame_.Left = MulDiv(suggested->left, USER_DEFAULT_SCREEN_DPI, dpi);
        frame_.Top = MulDiv(suggested->top, USER_DEFAULT_SCREEN_DPI, dpi);
        Rescale(dpi);
        return true;
      }
      case WM_ACTIVATE:
        // The focus leaves with the window and comes back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
          if (HWND focus = GetFocus(); focus != nullptr && IsChild(Handle(), focus)) focus_ = focus;
        } else {
          FocusRemembered();
        }
        return true;
      case WM_SETFOCUS:
        FocusRemembered();
        return true;
      case WM_ERASEBKGND: {
        RECT inside{};
        GetClientRect(Handle(), &inside);
        FillRect(reinterpret_cast<HDC>(wParam), &inside, GetSysColorBrush(color));
        result = 1;
        return true;
      }
      default:
        return false;
    }
  }

  // Tab and Shift+Tab: the next control along the chain that can take the
  // focus now (on a sheet in front, enabled), round from the end.
  void MoveFocus(bool forward) {
    if (chain.empty()) return;
    const HWND focus = GetFocus();
    const int count = static_cast<int>(chain.size());
    int at = -1;
    for (int i = 0; i < count; ++i) {
      if (chain[i] == focus || IsChild(chain[i], focus)) at = i;
    }
    for (int step = 1; step <= count; ++step) {
      int next = at < 0 ? (forward ? step - 1 : count - step)
                        : ((at + (forward ? step : -step)) % count + count) % count;
      if (TakesFocus(chain[next])) {
        Focus(chain[next]);
        return;
      }
    }
  }

  // The first control along the chain that can take the focus.
  void FocusFirst() {
    for (HWND control : chain) {
      if (TakesFocus(control)) {
        Focus(control);
        return;
      }
    }
  }

  std::vector<HWND> chain;
  int color = COLOR_BTNFACE;

 private:
  static bool AnyMainFormVisible() {
    bool visible = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          const auto* form = dynamic_cast<TFormPeer*>(PeerOf(window));
          if (IsWindowVisible(window) && form != nullptr && !form->owned_) {
            *reinterpret_cast<bool*>(found) = true;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&visible));
    return visible;
  }

  void Focus(HWND control) {
    SetFocus(control);
    // A single-line field shows all its text selected, so that typing
    // replaces it, as when Tab brings it the focus in a dialog: the field
    // that took the focus, which for a selector is its edit field.
    const HWND field = GetFocus();
    if (field == nullptr || (field != control && !IsChild(control, field))) return;
    const LONG_PTR style = GetWindowLongPtrW(field, GWL_STYLE);
    if ((SendMessageW(field, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0 &&
        (style & ES_MULTILINE) == 0) {
      SendMessageW(field, EM_SETSEL, 0, -1);
    }
  }

  void FocusRemembered() {
    if (focus_ != nullptr && IsWindow(focus_) && TakesFocus(focus_)) {
      SetFocus(focus_);
    } else {
      FocusFirst();
    }
  }

  TForm& form_;
  bool owned_;
  std::vector<ACCEL> acceleratorList_;
  HACCEL accelerators_ = nullptr;
  TBounds frame_{};
  std::optional<std::pair<int, int>> inside_;
  SIZE outer_{};
  HWND focus_ = nullptr;
};

TFormPeer& FormPeerOf(const TForm& form) { return static_cast<TFormPeer&>(form.Peer()); }

}  // namespace

namespace {

bool Pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Keys that an edit field does something with itself, which no menu's
// shortcut takes from it: typing and moving, and copying, cutting,
// pasting, undoing and selecting all. With Shift as well as Ctrl, a
// letter is the menu's («Копировать битву» is Ctrl+Shift+C).
bool EditKeepsKey(HWND focus, WPARAM key) {
  wchar_t className[16]{};
  GetClassNameW(focus, className, 16);
  if (lstrcmpiW(className, WC_EDITW) != 0) return false;
  const bool control = Pressed(VK_CONTROL);
  if (Pressed(VK_MENU)) return false;
  if (!control) return key < VK_F1 || key > VK_F24;
  const bool letter = key >= 'A' && key <= 'Z';
  if (letter && Pressed(VK_SHIFT)) return false;
  switch (key) {
    // clang-format off
    case 'A': case 'C': case 'V': case 'X': case 'Y': case 'Z':
    case VK_INSERT: case VK_DELETE: case VK_BACK:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
      // clang-format on
      return true;
    default:
      return false;
  }
}

}  // namespace

// The page control that holds `focus`, or else the window's first one;
// null when the window has none.
HWND PageControlOf(HWND root, HWND focus) {
  const auto isPages = [](HWND window) {
    wchar_t className[32]{};
    GetClassNameW(window, className, 32);
    return lstrcmpiW(className, WC_TABCONTROLW) == 0;
  };
  for (HWND at = focus; at != nullptr && at != root; at = GetParent(at)) {
    if (isPages(at)) return at;
  }
  for (HWND child = FindWindowExW(root, nullptr, nullptr, nullptr); child != nullptr;
       child = FindWindowExW(root, child, nullptr, nullptr)) {
    if (isPages(child)) return child;
  }
  return nullptr;
}

bool HandleNavigation(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  auto* form = dynamic_cast<TFormPeer*>(PeerOf(root));
  if (form == nullptr) return false;
  if (form->Accelerators() != nullptr && !EditKeepsKey(message.hwnd, message.wParam)) {
    MSG translated = message;
    if (TranslateAcceleratorW(root, form->Accelerators(), &translated) != 0) return true;
  }
  if (message.message != WM_KEYDOWN) return false;
  const bool control = Pressed(VK_CONTROL);
  const bool alt = Pressed(VK_MENU);
  // Ctrl+Tab and Ctrl+PgDn: the next sheet; with Shift, or Ctrl+PgUp, the
  // one before; wherever the focus is in a window with a page control.
  if (control && !alt &&
      (message.wParam == VK_TAB || message.wParam == VK_NEXT || message.wParam == VK_PRIOR)) {
    const HWND pages = PageControlOf(root, message.hwnd);
    if (pages != nullptr) {
      const bool forward =
          message.wParam == VK_TAB ? !Pressed(VK_SHIFT) : message.wParam == VK_NEXT;
      return StepSheet(pages, forward);
    }
  }
  if (message.wParam == VK_TAB && !control && !alt) {
    form->MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
    return true;
  }
  const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, 0, 0);
  if (message.wParam == VK_RETURN && !control && !alt) {
    if ((code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) != 0) {
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      return true;
    }
    // A field leaves Enter to the window's default button; a text box
    // keeps it for its line breaks.
    TButton* button = form->Form().DefaultButton();
    if (button != nullptr && (code & DLGC_WANTALLKEYS) == 0 && (code & DLGC_BUTTON) == 0) {
      if (button->Enabled()) button->Click();
      return true;
    }
  }
  if (message.wParam == VK_ESCAPE && !control && !alt && form->Form().EscapeCloses()) {
    // A selector's open list closes first.
    const HWND combo = GetParent(message.hwnd);
    if (combo != nullptr && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0) return false;
    if (SendMessageW(message.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0) return false;
    SendMessageW(root, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void FocusNextControl(HWND control) {
  auto* form = dynamic_cast<TFormPeer*>(PeerOf(GetAncestor(control, GA_ROOT)));
  if (form != nullptr) form->MoveFocus(true);
}

HMENU MenuBarOf(TForm& form) { return FormPeerOf(form).MenuBar(); }

void AddAccelerator(TForm& form, const ACCEL& accelerator) {
  FormPeerOf(form).AddAccelerator(accelerator);
}

TForm::TForm(TComponent* Owner, const TFormDescription& description)
    : TControl(std::make_unique<TFormPeer>(*this, dynamic_cast<TForm*>(Owner) != nullptr
                                                      ? Native(*dynamic_cast<TForm*>(Owner))
                                                      : nullptr)) {
  Build(description);
}

std::string TForm::Caption() const { return Utf8(WindowText(Native(*this))); }

void TForm::Show() {
  const HWND window = Native(*this);
  FormPeerOf(*this).FitWorkArea();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // The focus shows from the start, a frame on the control that has it,
  // instead of only once a key has been pressed.
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  UpdateWindow(window);
  FormPeerOf(*this).FocusFirst();
}

void TForm::Close() { SendMessageW(Native(*this), WM_CLOSE, 0, 0); }

bool TForm::Visible() const { return IsWindowVisible(Native(*this)) != FALSE; }

void TForm::SetCaption(std::string_view caption) {
  SetWindowTextW(Native(*this), Utf16(caption).c_str());
}

void TForm::MarkDefault(TButton& button) {
  SendMessageW(Native(button), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void TForm::SetColor(TColor color) {
  auto& peer = FormPeerOf(*this);
  peer.color = COLOR_BTNFACE;
  if (color == clWindow) peer.color = COLOR_WINDOW;
  if (color == clWindowText) peer.color = COLOR_WINDOWTEXT;
  InvalidateRect(Native(*this), nullptr, TRUE);
}

int TForm::MenuHeight() const { return FormPeerOf(*this).MenuHeight(DpiOf(Native(*this))); }

void TForm::Place(const TBounds& frame, std::optional<std::pair<int, int>> fixedInside) {
  FormPeerOf(*this).Locate(frame, fixedInside);
}

void TForm::SetTabOrder(const std::vector<TControl*>& chain) {
  auto& peer = FormPeerOf(*this);
  peer.chain.clear();
  for (TControl* control : chain) peer.chain.push_back(Native(*control));
}
