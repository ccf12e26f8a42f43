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
  // taskbar: moved in from an edge it would cross; where it is larger than
  // the area, at the area's top left corner, no larger than the area, its
  // controls scrolled inside it. The place is kept at 96 dots per inch, so
  // that a change of monitor keeps it.
  void FitWorkArea() {
    if (scrolling_) {
      StopScrolling();
      Rescale(DpiOf(Handle()));
    }
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const SIZE room{work.right - work.left, work.bottom - work.top};
    if (size.cx > room.cx || size.cy > room.cy) size = StartScrolling(size, room);
    const LONG left = std::max(work.left, std::min(frame.left, work.right - size.cx));
    const LONG top = std::max(work.top, std::min(frame.top, work.bottom - size.cy));
    if (!scrolling_ && left == frame.left && top == frame.top) return;
    SetWindowPos(Handle(), nullptr, left, top, size.cx, size.cy,
                 (scrolling_ ? SWP_FRAMECHANGED : SWP_NOSIZE) | SWP_NOZORDER | SWP_NOACTIVATE);
    if (scrolling_) UpdateScrollBars();
    const int dpi = DpiOf(Handle());
    frame_.Left = MulDiv(left, USER_DEFAULT_SCREEN_DPI, dpi);
    frame_.Top = MulDiv(top, USER_DEFAULT_SCREEN_DPI, dpi);
  }

  // The control, or the selector around the field that has the focus, in
  // view: whole, or as much of it from its top left corner as the window
  // shows, the controls moved no further than they must.
  void ScrollIntoView(HWND control) {
    if (!scrolling_ || control == nullptr || !IsChild(Handle(), control)) return;
    for (HWND parent = GetParent(control); parent != nullptr && parent != Handle();
         parent = GetParent(parent)) {
      wchar_t className[32]{};
      GetClassNameW(parent, className, 32);
      if (lstrcmpiW(className, WC_COMBOBOXW) == 0) control = parent;
    }
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&place), 2);
    RECT view{};
    GetClientRect(Handle(), &view);
    const auto along = [](LONG at, LONG start, LONG length, LONG page) {
      // `start` is where the control shows now, `at` how far the view is.
      if (start < 0 || length > page) return at + start;
      if (start + length > page) return at + start + length - page;
      return at;
    };
    ScrollTo(along(scrolled_.x, place.left, place.right - place.left, view.right),
             along(scrolled_.y, place.top, place.bottom - place.top, view.bottom));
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
        // The controls are scaled where they are described, unscrolled;
        // the window then fits its new monitor.
        const bool refit = IsWindowVisible(Handle()) != FALSE;
        StopScrolling();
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
        if (refit) FitWorkArea();
        return true;
      }
      case WM_SIZE:
        if (scrolling_) UpdateScrollBars();
        return false;
      case WM_VSCROLL:
      case WM_HSCROLL: {
        const bool down = message == WM_VSCROLL;
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_ALL;
        GetScrollInfo(Handle(), down ? SB_VERT : SB_HORZ, &bar);
        const int line = Scale(16, DpiOf(Handle()));
        int at = bar.nPos;
        switch (LOWORD(wParam)) {
          case SB_LINEUP:
            at -= line;
            break;
          case SB_LINEDOWN:
            at += line;
            break;
          case SB_PAGEUP:
            at -= static_cast<int>(bar.nPage);
            break;
          case SB_PAGEDOWN:
            at += static_cast<int>(bar.nPage);
            break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION:
            at = bar.nTrackPos;
            break;
          case SB_TOP:
            at = 0;
            break;
          case SB_BOTTOM:
            at = bar.nMax;
            break;
          default:
            break;
        }
        if (down) {
          ScrollTo(scrolled_.x, at);
        } else {
          ScrollTo(at, scrolled_.y);
        }
        result = 0;
        return true;
      }
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL: {
        if (!scrolling_) return false;
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int step = MulDiv(GET_WHEEL_DELTA_WPARAM(wParam),
                                static_cast<int>(lines) * Scale(16, DpiOf(Handle())), WHEEL_DELTA);
        RECT view{};
        GetClientRect(Handle(), &view);
        // The wheel turns the window down where it scrolls down, and
        // across where it only scrolls across.
        if (message == WM_MOUSEWHEEL && content_.cy > view.bottom) {
          ScrollTo(scrolled_.x, scrolled_.y - step);
        } else {
          ScrollTo(scrolled_.x + (message == WM_MOUSEWHEEL ? -step : step), scrolled_.y);
        }
        result = 0;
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
    ScrollIntoView(control);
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
      ScrollIntoView(focus_);
    } else {
      FocusFirst();
    }
  }

  // Scroll bars where the window is too large for the area given (frame
  // and area in pixels): the window's new size, no larger than the area.
  SIZE StartScrolling(SIZE frame, SIZE room) {
    RECT inside{};
    GetClientRect(Handle(), &inside);
    content_ = {inside.right, inside.bottom};
    const int dpi = DpiOf(Handle());
    const int system = DpiOf(nullptr);
    const int across = MulDiv(GetSystemMetrics(SM_CYHSCROLL), dpi, system);
    const int down = MulDiv(GetSystemMetrics(SM_CXVSCROLL), dpi, system);
    bool horizontal = frame.cx > room.cx;
    bool vertical = frame.cy > room.cy;
    horizontal = horizontal || (vertical && frame.cx + down > room.cx);
    vertical = vertical || (horizontal && frame.cy + across > room.cy);
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE,
                      style | (horizontal ? WS_HSCROLL : 0) | (vertical ? WS_VSCROLL : 0));
    scrolling_ = true;
    scrolled_ = {};
    const SIZE size{std::min(room.cx, frame.cx + (vertical ? down : 0)),
                    std::min(room.cy, frame.cy + (horizontal ? across : 0))};
    // The size that WM_GETMINMAXINFO then holds the window to.
    outer_ = size;
    return size;
  }

  // The controls back where they are described, and no scroll bars.
  void StopScrolling() {
    if (!scrolling_) return;
    ScrollTo(0, 0);
    scrolling_ = false;
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The bars' ranges, the controls' extent, and pages, what the window
  // shows of it.
  void UpdateScrollBars() {
    RECT view{};
    GetClientRect(Handle(), &view);
    const auto set = [&](int bar, LONG extent, LONG page, LONG at) {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMax = static_cast<int>(extent) - 1;
      info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
      info.nPos = static_cast<int>(at);
      SetScrollInfo(Handle(), bar, &info, TRUE);
    };
    set(SB_HORZ, content_.cx, view.right, scrolled_.x);
    set(SB_VERT, content_.cy, view.bottom, scrolled_.y);
    ScrollTo(scrolled_.x, scrolled_.y);
  }

  // The controls moved so that the view starts at x, y of their extent,
  // held within it.
  void ScrollTo(LONG x, LONG y) {
    RECT view{};
    GetClientRect(Handle(), &view);
    x = std::max<LONG>(0, std::min<LONG>(x, content_.cx - view.right));
    y = std::max<LONG>(0, std::min<LONG>(y, content_.cy - view.bottom));
    if (x == scrolled_.x && y == scrolled_.y) return;
    ScrollWindowEx(Handle(), scrolled_.x - x, scrolled_.y - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    scrolled_ = {x, y};
    SetScrollPos(Handle(), SB_HORZ, static_cast<int>(x), TRUE);
    SetScrollPos(Handle(), SB_VERT, static_cast<int>(y), TRUE);
  }

  TForm& form_;
  bool owned_;
  std::vector<ACCEL> acceleratorList_;
  HACCEL accelerators_ = nullptr;
  TBounds frame_{};
  std::optional<std::pair<int, int>> inside_;
  SIZE outer_{};
  HWND focus_ = nullptr;
  // While the window is too large for the work area: the controls'
  // extent, and how far they are scrolled.
  bool scrolling_ = false;
  SIZE content_{};
  POINT scrolled_{};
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
      const bool stepped = StepSheet(pages, forward);
      form->ScrollIntoView(GetFocus());
      return stepped;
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
