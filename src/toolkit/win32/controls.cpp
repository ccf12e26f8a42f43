// The controls on Windows' own controls: each peer is the window of the
// standard class (edit, combo box, button, static, tab control) that draws
// the control; tab sheets are windows of our own class inside the tab
// control.

#include "toolkit/win32/native.h"

// After <windows.h>, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/dispatch.h"

namespace {

constexpr wchar_t PeerProperty[] = L"TarvelaPeer";
// Posted to a text box whose held-back lines are to be shown.
constexpr UINT FlushMessage = WM_APP + 1;

template <class TPeerClass>
TPeerClass& PeerOf(const TControl& control) {
  return static_cast<TPeerClass&>(control.Peer());
}

HWND ParentHandle(const TControl& parent) { return Native(parent); }

HFONT MakeFont(const TFontDescription& described, int dpi) {
  LOGFONTW font{};
  font.lfHeight = Scale(described.Height, dpi);
  font.lfWeight = described.Bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = static_cast<BYTE>(described.Charset);
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  const std::wstring name = Utf16(described.Name);
  name.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TPeer* peer = PeerOf(window);
  if (peer != nullptr) {
    LRESULT result = 0;
    bool handled = false;
    switch (message) {
      case WM_COMMAND:
        // A menu item chosen, from its menu or by its shortcut.
        if (lParam == 0) {
          if (ChooseMenuItem(LOWORD(wParam))) return 0;
          break;
        }
        // A control's notification.
        if (TPeer* sender = PeerOf(reinterpret_cast<HWND>(lParam))) {
          Dispatch([&] { sender->Command(HIWORD(wParam)); });
          return 0;
        }
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (TPeer* sender = PeerOf(header->hwndFrom)) {
          Dispatch([&] { sender->Notify(*header); });
          return 0;
        }
        break;
      }
      case WM_GETFONT:
        // The font the controls inside take when they have none of their own.
        return reinterpret_cast<LRESULT>(peer->FontHandle());
      default:
        Dispatch([&] { handled = peer->HandleMessage(message, wParam, lParam, result); });
        if (handled) return result;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// --- TPeer ----------------------------------------------------------------

const wchar_t* RegisterOwnClass(WNDCLASSEXW windowClass) {
  windowClass.cbSize = sizeof windowClass;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  if (RegisterClassExW(&windowClass) == 0) {
    throw Exception("Не удалось зарегистрировать класс окна (ошибка " +
                    std::to_string(GetLastError()) + ")");
  }
  return windowClass.lpszClassName;
}

const wchar_t* ContainerClass() {
  static const wchar_t* const name = [] {
    const HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ContainerProc;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TarvelaWindow";
    // The program's icon, when it has one, in the title bar and the task bar.
    windowClass.hIcon = LoadIconW(program, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(program, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    return RegisterOwnClass(windowClass);
  }();
  return name;
}

TPeer* PeerOf(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<TPeer*>(GetPropW(window, PeerProperty));
}

TPeer::~TPeer() {
  // A secondary window's windows are gone already when its owner went first.
  if (handle_ != nullptr && PeerOf(handle_) == this) {
    RemovePropW(handle_, PeerProperty);
    DestroyWindow(handle_);
  }
  if (fontHandle_ != nullptr) DeleteObject(fontHandle_);
}

void TPeer::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
                   const TPeer* fontSource) {
  handle_ = CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 0, 0, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (handle_ == nullptr) {
    throw Exception("Не удалось создать элемент окна (ошибка " + std::to_string(GetLastError()) +
                    ")");
  }
  SetPropW(handle_, PeerProperty, this);
  if (fontSource != nullptr && fontSource->Font()) UseFont(*fontSource->Font());
}

void TPeer::Place(const TBounds& bounds) {
  bounds_ = bounds;
  Rescale(DpiOf(handle_));
}

void TPeer::UseFont(const TFontDescription& font) {
  fontName_ = font.Name;
  font_ = font;
  font_->Name = fontName_;
  Rescale(DpiOf(handle_));
}

void TPeer::Rescale(int dpi) {
  if (bounds_) {
    ApplyBounds({Scale(bounds_->Left, dpi), Scale(bounds_->Top, dpi), Scale(bounds_->Width, dpi),
                 Scale(bounds_->Height, dpi)});
  }
  if (font_) {
    HFONT font = MakeFont(*font_, dpi);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (fontHandle_ != nullptr) DeleteObject(fontHandle_);
    fontHandle_ = font;
  }
}

void TPeer::ApplyBounds(const TBounds& scaled) {
  SetWindowPos(handle_, nullptr, scaled.Left, scaled.Top, scaled.Width, scaled.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- TControl -------------------------------------------------------------

TControl::TControl(std::unique_ptr<TPeer> peer) : peer_(std::move(peer)) {}

TControl::~TControl() = default;

void TControl::SetName(std::string_view name) { name_ = name; }

void TControl::SetBounds(const TBounds& bounds) { peer_->Place(bounds); }

void TControl::SetFont(const TFontDescription& font) { peer_->UseFont(font); }

void TControl::SetTabStop(bool tabStop) {
  const HWND window = Native(*this);
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  style = tabStop ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP});
  SetWindowLongPtrW(window, GWL_STYLE, style);
}

namespace {

// Gives a window the name that the system's accessibility reports for it,
// in place of the one it works out from the window's text (a button's
// caption) or from the label before it (a field's). The name is kept with
// the window by the accessibility runtime's annotation; COM is started for
// the call where the thread has not started it. False where the system
// keeps no such names.
bool AnnotateName(HWND window, const std::wstring& name) {
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool annotated = false;
  IAccPropServices* services = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    annotated =
        SUCCEEDED(services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                           PROPID_ACC_NAME, const_cast<LPWSTR>(name.c_str())));
    services->Release();
  }
  if (SUCCEEDED(started)) CoUninitialize();
  return annotated;
}

}  // namespace

void TControl::SetAccessibleName(std::string_view name) {
  const std::wstring wide = Utf16(name);
  AnnotateName(Native(*this), wide);
  // A selector's edit field, which takes the focus, is named as it is.
  if (auto* box = dynamic_cast<TComboBox*>(this)) AnnotateName(FieldOf(*box), wide);
}

// --- TLabel ---------------------------------------------------------------

namespace {

// A control's peer, made at once as a child window of the class given.
template <class TBase = TPeer>
std::unique_ptr<TBase> MakePeer(TControl& control, const TControl& parent,
                                const wchar_t* windowClass, DWORD style, DWORD exStyle = 0) {
  auto peer = std::make_unique<TBase>(control);
  // Overlapping neighbours do not paint over each other.
  peer->Create(windowClass, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, exStyle,
               ParentHandle(parent), &parent.Peer());
  return peer;
}

}  // namespace

TLabel::TLabel(TControl& parent) : TControl(MakePeer(*this, parent, WC_STATICW, SS_NOPREFIX)) {
  // A caption is drawn on its parent, under the controls that overlap it.
  SetWindowPos(Native(*this), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetAlignment(taLeftJustify);
}

void TLabel::SetCaption(std::string_view caption) {
  SetWindowTextW(Native(*this), Utf16(caption).c_str());
}

void TLabel::SetFocusControl(TControl& /*control*/) {
  // Windows ties a label to a field only by their order: a field with no
  // name of its own is named by the label just before it among its
  // siblings. A label here stays below the controls that overlap it, and
  // every field the description labels has its own name (SetAccessibleName).
}

void TLabel::SetAlignment(TAlignment alignment) {
  const HWND window = Native(*this);
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK};
  if (alignment == taLeftJustify) style |= SS_LEFT;
  if (alignment == taRightJustify) style |= SS_RIGHT;
  if (alignment == taCenter) style |= SS_CENTER;
  SetWindowLongPtrW(window, GWL_STYLE, style);
  InvalidateRect(window, nullptr, TRUE);
}

// --- TEdit ----------------------------------------------------------------

TEdit::TEdit(TControl& parent)
    : TControl(MakePeer(*this, parent, WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)) {
  // No limit of its own beyond the system's.
  SendMessageW(Native(*this), EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::Text() const { return Utf8(WindowText(Native(*this))); }

void TEdit::SetReadOnly(bool readOnly) {
  SendMessageW(Native(*this), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TEdit::SetText(std::string_view text) { SetWindowTextW(Native(*this), Utf16(text).c_str()); }

// --- TComboBox ------------------------------------------------------------

namespace {

// The selector's peer. Its edit field is subclassed to complete typed text:
// after a typed character or a paste, the first item that the field's text
// begins, in either case, fills the field with the completed part selected.
// Deleting (Backspace, Delete, Cut) never completes.
class TComboPeer final : public TPeer {
 public:
  using TPeer::TPeer;
  ~TComboPeer() override {
    if (field_ != nullptr) RemoveWindowSubclass(field_, FieldProc, 0);
  }

  void Attach() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(Handle(), &info);
    field_ = info.hwndItem;
    SetWindowSubclass(field_, FieldProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }

  HWND Field() const { return field_; }

  void Rescale(int dpi) override {
    TPeer::Rescale(dpi);
    // A new font gives the field and the items heights of its own.
    if (placed_) ApplyBounds(*placed_);
  }

  int itemHeight = 0;

 protected:
  void ApplyBounds(const TBounds& scaled) override {
    placed_ = scaled;
    const int dpi = DpiOf(Handle());
    if (itemHeight > 0) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, Scale(itemHeight, dpi));
    // The field as tall as the control, less the frame around it.
    const int frame = 2 * GetSystemMetrics(SM_CYEDGE) + 2;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 std::max(1, scaled.Height - frame));
    // A drop-down selector's window also holds its open list, up to eight
    // items under the field.
    const int item = std::max(1, static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0)));
    SetWindowPos(Handle(), nullptr, scaled.Left, scaled.Top, scaled.Width,
                 scaled.Height + 8 * item + 2, SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  static LRESULT CALLBACK FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR data) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    const bool typed = message == WM_CHAR && wParam >= L' ' && wParam != 0x7f;
    if (typed || message == WM_PASTE) reinterpret_cast<TComboPeer*>(data)->Complete();
    // A text wider than the field, scrolled to its end while typing, shows
    // its start again once the focus has gone.
    if (message == WM_KILLFOCUS) SendMessageW(window, EM_SETSEL, 0, 0);
    return result;
  }

  void Complete() {
    const std::wstring typed = WindowText(field_);
    const int index = CompletedItem(static_cast<const TComboBox&>(Control()), Utf8(typed));
    if (index < 0) return;
    const LRESULT item = SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0);
    SendMessageW(Handle(), CB_SETCURSEL, index, 0);
    // The completed part selected, the caret after the typed part, so that
    // the field keeps the start of the text in view.
    SendMessageW(field_, EM_SETSEL, static_cast<WPARAM>(item), typed.size());
  }

  HWND field_ = nullptr;
  std::optional<TBounds> placed_;
};

}  // namespace

HWND FieldOf(const TComboBox& box) { return PeerOf<TComboPeer>(box).Field(); }

TComboBox::TComboBox(TControl& parent)
    : TControl(MakePeer<TComboPeer>(*this, parent, WC_COMBOBOXW,
                                    CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)) {
  PeerOf<TComboPeer>(*this).Attach();
}

void TComboBox::SetItemIndex(int index) {
  SendMessageW(Native(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (index < 0) SetWindowTextW(FieldOf(*this), L"");
}

std::string TComboBox::Text() const { return Utf8(WindowText(FieldOf(*this))); }

void TComboBox::SetItemHeight(int height) {
  auto& peer = PeerOf<TComboPeer>(*this);
  peer.itemHeight = height;
  peer.Rescale(DpiOf(Native(*this)));
}

void TComboBox::AddShownItem(std::string_view text) {
  SendMessageW(Native(*this), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
}

void TComboBox::ClearShownItems() {
  // Emptying the list empties the field too; the field keeps what it shows.
  const std::wstring shown = WindowText(FieldOf(*this));
  SendMessageW(Native(*this), CB_RESETCONTENT, 0, 0);
  SetWindowTextW(FieldOf(*this), shown.c_str());
}

// --- TMemo ----------------------------------------------------------------

namespace {

// The text box's peer. Its window is made again when its scroll bars
// change, since a Windows text box takes them only when it is made; without
// a horizontal scroll it wraps long lines. The subclass shows the held-back
// lines when the event loop gets to the posted FlushMessage.
class TMemoPeer final : public TPeer {
 public:
  TMemoPeer(TMemo& memo, const TControl& parent) : TPeer(memo), memo_(memo), parent_(parent) {}
  ~TMemoPeer() override { Detach(); }

  void Make(TMemo::TScrollStyle scrollBars) {
    std::wstring text;
    if (Handle() != nullptr) {
      text = WindowText(Handle());
      Detach();
      // The old window goes with a new peer's handle in its place.
      RemovePropW(Handle(), L"TarvelaPeer");
      DestroyWindow(Handle());
    }
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE |
                  ES_AUTOVSCROLL | ES_WANTRETURN;
    if (scrollBars == TMemo::ssVertical || scrollBars == TMemo::ssBoth) style |= WS_VSCROLL;
    if (scrollBars == TMemo::ssHorizontal || scrollBars == TMemo::ssBoth) style |= WS_HSCROLL;
    if (readOnly) style |= ES_READONLY;
    Create(WC_EDITW, style, WS_EX_CLIENTEDGE, ParentHandle(parent_), &parent_.Peer());
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(Handle(), MemoProc, 0, reinterpret_cast<DWORD_PTR>(this));
    SetWindowTextW(Handle(), text.c_str());
    Rescale(DpiOf(Handle()));
  }

  void PostFlush() const { PostMessageW(Handle(), FlushMessage, 0, 0); }

  void Rescale(int dpi) override {
    TPeer::Rescale(dpi);
    SetTabs(dpi);
  }

  // Tab stops every `tabWidth` pixels at 96 dots per inch. A text box takes
  // them in dialog units, a quarter of its font's average character width,
  // which Windows works out from the letters A to Z and a to z.
  void SetTabs(int dpi) {
    if (tabWidth <= 0 || Handle() == nullptr) return;
    const HDC context = GetDC(Handle());
    const HGDIOBJ old =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SIZE letters{};
    GetTextExtentPoint32W(context, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                          &letters);
    SelectObject(context, old);
    ReleaseDC(Handle(), context);
    const int average = std::max(1, static_cast<int>((letters.cx / 26 + 1) / 2));
    const UINT units = static_cast<UINT>(MulDiv(Scale(tabWidth, dpi), 4, average));
    SendMessageW(Handle(), EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&units));
    InvalidateRect(Handle(), nullptr, TRUE);
  }

  // Kept for the window made again.
  bool readOnly = false;
  int tabWidth = 0;

 private:
  void Detach() {
    if (Handle() != nullptr) RemoveWindowSubclass(Handle(), MemoProc, 0);
  }

  static LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR data) {
    if (message == FlushMessage) {
      TMemo& memo = reinterpret_cast<TMemoPeer*>(data)->memo_;
      Dispatch([&] { memo.Flush(); });
      return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
  }

  TMemo& memo_;
  const TControl& parent_;
};

}  // namespace

TMemo::TMemo(TControl& parent) : TControl(std::make_unique<TMemoPeer>(*this, parent)) {
  SetScrollBars(ssNone);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) { PeerOf<TMemoPeer>(*this).Make(scrollBars); }

void TMemo::SetTabWidth(int pixels) {
  auto& peer = PeerOf<TMemoPeer>(*this);
  peer.tabWidth = pixels;
  peer.SetTabs(DpiOf(Native(*this)));
}

void TMemo::SetReadOnly(bool readOnly) {
  PeerOf<TMemoPeer>(*this).readOnly = readOnly;
  SendMessageW(Native(*this), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

namespace {

// The lines a text: between line breaks, a break at the very end opening
// no line of its own.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

int TMemo::ShownLineCount() const { return static_cast<int>(SplitLines(ShownText()).size()); }

std::string TMemo::ShownLine(int index) const {
  const std::string text = ShownText();
  return std::string(SplitLines(text)[static_cast<std::size_t>(index)]);
}

std::string TMemo::ShownText() const { return Utf8WithoutCr(WindowText(Native(*this))); }

namespace {

void CaretToEnd(HWND window) {
  const int length = GetWindowTextLengthW(window);
  SendMessageW(window, EM_SETSEL, length, length);
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void TMemo::ReplaceShown(const std::string& text) {
  const HWND window = Native(*this);
  SetWindowTextW(window, WideWithCrLf(text).c_str());
  CaretToEnd(window);
}

void TMemo::AppendShown(const std::string& text) {
  const HWND window = Native(*this);
  const std::wstring shown = WindowText(window);
  std::wstring added = WideWithCrLf(text);
  // Text at the end that no line break closes, typed by the user, ends
  // here; the new lines start below it.
  if (!shown.empty() && shown.back() != L'\n') added.insert(0, L"\r\n");
  CaretToEnd(window);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  CaretToEnd(window);
}

void TMemo::CaretToStart() {
  const HWND window = Native(*this);
  SendMessageW(window, EM_SETSEL, 0, 0);
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

void TMemo::FlushLater() { PeerOf<TMemoPeer>(*this).PostFlush(); }

// --- TButton --------------------------------------------------------------

namespace {

class TButtonPeer final : public TPeer {
 public:
  using TPeer::TPeer;

  void Command(int code) override {
    if (code == BN_CLICKED) static_cast<TButton&>(Control()).Click();
  }
};

}  // namespace

TButton::TButton(TControl& parent)
    : TControl(MakePeer<TButtonPeer>(*this, parent, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP)) {}

void TButton::SetCaption(std::string_view caption) {
  SetWindowTextW(Native(*this), Utf16(caption).c_str());
}

// --- TTabSheet, TPageControl -----------------------------------------------

namespace {

// The tab control's peer: it lays its sheets over its inside and shows the
// one whose tab is selected.
class TPagesPeer final : public TPeer {
 public:
  using TPeer::TPeer;

  void Notify(const NMHDR& header) override {
    if (header.code == TCN_SELCHANGE) ShowSelected();
  }

  void Rescale(int dpi) override {
    TPeer::Rescale(dpi);
    LayOut();
  }

  void ShowSelected() {
    const int selected = TabCtrl_GetCurSel(Handle());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      ShowWindow(sheets[i], static_cast<int>(i) == selected ? SW_SHOW : SW_HIDE);
    }
  }

  void LayOut() {
    RECT inside{};
    GetClientRect(Handle(), &inside);
    TabCtrl_AdjustRect(Handle(), FALSE, &inside);
    for (HWND sheet : sheets) {
      SetWindowPos(sheet, nullptr, inside.left, inside.top, inside.right - inside.left,
                   inside.bottom - inside.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  std::vector<HWND> sheets;
};

}  // namespace

TTabSheet::TTabSheet(TPageControl& pages, std::string_view caption)
    : TControl(MakePeer(*this, pages, ContainerClass(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT)) {
  auto& pagesPeer = PeerOf<TPagesPeer>(pages);
  std::wstring text = Utf16(caption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  const int index = static_cast<int>(pagesPeer.sheets.size());
  SendMessageW(Native(pages), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
  pages.sheets_.push_back(this);
  pagesPeer.sheets.push_back(Native(*this));
  pagesPeer.LayOut();
  pagesPeer.ShowSelected();
}

bool StepSheet(HWND pages, bool forward) {
  auto* peer = dynamic_cast<TPagesPeer*>(PeerOf(pages));
  if (peer == nullptr || peer->sheets.size() < 2) return peer != nullptr;
  const int count = static_cast<int>(peer->sheets.size());
  TabCtrl_SetCurSel(pages,
                    ((TabCtrl_GetCurSel(pages) + (forward ? 1 : -1)) % count + count) % count);
  peer->ShowSelected();
  // A focus left on a sheet gone behind goes to the tabs.
  const HWND focus = GetFocus();
  if (focus == nullptr || !IsWindowVisible(focus)) SetFocus(pages);
  return true;
}

TPageControl::TPageControl(TControl& parent)
    : TControl(MakePeer<TPagesPeer>(*this, parent, WC_TABCONTROLW,
                                    WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    WS_EX_CONTROLPARENT)) {}

TTabSheet* TPageControl::ActivePage() const {
  const int index = TabCtrl_GetCurSel(Native(*this));
  if (index < 0 || index >= static_cast<int>(sheets_.size())) return nullptr;
  return sheets_[static_cast<std::size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
  const auto found = std::find(sheets_.begin(), sheets_.end(), sheet);
  if (found == sheets_.end()) return;
  TabCtrl_SetCurSel(Native(*this), static_cast<int>(found - sheets_.begin()));
  PeerOf<TPagesPeer>(*this).ShowSelected();
}
