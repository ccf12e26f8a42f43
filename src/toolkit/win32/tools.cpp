// The controls a working window adds on Windows: enabling, the progress bar
// of comctl32 and the paint box, a window of our own class drawn with GDI.
// The paint box's canvas takes the form's pixels and scales them to the
// dots per inch the box is drawn at, as the controls' places are scaled.

#include <algorithm>
#include <string>

#include "toolkit/controls.h"
#include "toolkit/dispatch.h"
#include "toolkit/win32/native.h"

void TControl::SetEnabled(bool enabled) {
  const HWND window = Native(*this);
  // A control disabled while it has the focus hands it on to the next one
  // of its window, which would otherwise keep the focus on a control that
  // takes no keys.
  const HWND focus = GetFocus();
  if (!enabled && focus != nullptr && (focus == window || IsChild(window, focus))) {
    FocusNextControl(window);
  }
  EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TControl::Enabled() const { return IsWindowEnabled(Native(*this)) != FALSE; }

// --- TProgressBar ---------------------------------------------------------

namespace {

// Keeps no numbers of its own: range and position live in the native control, and TProgressBar
// sets and reads them there by messages.
class TProgressPeer final : public TPeer {
 public:
  TProgressPeer(TControl& control, const TControl& parent) : TPeer(control) {
    Create(PROGRESS_CLASSW, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, Native(parent),
           &parent.Peer());
    // Set here so that Max() answers 100 until SetMax is called.
    SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
    SendMessageW(Handle(), PBM_SETPOS, 0, 0);
  }
};

}  // namespace

TProgressBar::TProgressBar(TControl& parent)
    : TControl(std::make_unique<TProgressPeer>(*this, parent)) {}

// The lower end stays 0, and a negative maximum is sent as 0.
void TProgressBar::SetMax(int max) {
  SendMessageW(Native(*this), PBM_SETRANGE32, 0, std::max(0, max));
}

int TProgressBar::Max() const {
  // FALSE asks for the upper end of the range; the null last argument says that no structure is to
  // be filled with both ends.
  return static_cast<int>(SendMessageW(Native(*this), PBM_GETRANGE, FALSE, 0));
}

// The limit is read at each call, so a larger maximum must be set first: with the initial range
// 150 is ignored, not cut to 100, while after SetMax(200) it is taken.
void TProgressBar::SetPosition(int position) {
  // A position outside the range leaves the bar as it is.
  if (position < 0 || position > Max()) return;
  SendMessageW(Native(*this), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int TProgressBar::Position() const {
  return static_cast<int>(SendMessageW(Native(*this), PBM_GETPOS, 0, 0));
}

// --- TPaintBox ------------------------------------------------------------

namespace {

COLORREF ToColorRef(TRgb color) { return RGB(color.Red, color.Green, color.Blue); }

// GDI's drawing on a device context, the form's pixels scaled to the dots
// per inch given.
class TGdiCanvas final : public TCanvas {
 public:
  // Borrows the device context, which must outlive the canvas. The font selected here is used for
  // drawing and for measuring alike; the one it replaces is kept for the destructor to put back.
  TGdiCanvas(HDC dc, int dpi, HFONT font) : dc_(dc), dpi_(dpi) {
    if (font != nullptr) previousFont_ = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  }
  ~TGdiCanvas() {
    if (previousFont_ != nullptr) SelectObject(dc_, previousFont_);
  }
  TGdiCanvas(const TGdiCanvas&) = delete;
  TGdiCanvas& operator=(const TGdiCanvas&) = delete;

  void FillRect(const TBounds& rect, TRgb color) override {
    const RECT scaled = Scaled(rect);
    const HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    ::FillRect(dc_, &scaled, brush);
    DeleteObject(brush);
  }
  void FrameRect(const TBounds& rect, TRgb color) override {
    // Tested before scaling, so a rectangle without area leaves no mark. The frame itself is one
    // pixel thick at any scale; only its edges move.
    if (rect.Width <= 0 || rect.Height <= 0) return;
    const RECT scaled = Scaled(rect);
    const HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    ::FrameRect(dc_, &scaled, brush);
    DeleteObject(brush);
  }
  void Line(int x1, int y1, int x2, int y2, TRgb color) override {
    // The width is not scaled: at 192 dots per inch a line from 0 to 10 runs to pixel 20 but stays
    // one pixel thick.
    const HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(color));
    const HGDIOBJ previous = SelectObject(dc_, pen);
    MoveToEx(dc_, S(x1), S(y1), nullptr);
    LineTo(dc_, S(x2), S(y2));
    // GDI leaves the last pixel out.
    SetPixel(dc_, S(x2), S(y2), ToColorRef(color));
    // The pen has to leave the device context before it can be deleted.
    SelectObject(dc_, previous);
    DeleteObject(pen);
  }
  void TextOut(int x, int y, std::string_view text, TRgb color) override {
    const std::wstring wide = Utf16(text);
    SetTextColor(dc_, ToColorRef(color));
    ::TextOutW(dc_, S(x), S(y), wide.c_str(), static_cast<int>(wide.size()));
  }
  int TextWidth(std::string_view text) override {
    const std::wstring wide = Utf16(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    // Measured in device pixels and turned back into the form's: 90 pixels at 144 dots per inch
    // are reported as 60.
    return Unscaled(size.cx);
  }
  TRgb SystemColor(TColor color) override {
    // The system's colours follow a high-contrast scheme too.
    const COLORREF system = GetSysColor(color == clWindow       ? COLOR_WINDOW
                                        : color == clWindowText ? COLOR_WINDOWTEXT
                                                                : COLOR_BTNFACE);
    return {GetRValue(system), GetGValue(system), GetBValue(system)};
  }
  int TextHeight() override {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return Unscaled(metrics.tmHeight);
  }

 private:
  int S(int value) const { return Scale(value, dpi_); }
  int Unscaled(int value) const { return MulDiv(value, USER_DEFAULT_SCREEN_DPI, dpi_); }
  RECT Scaled(const TBounds& rect) const {
    // Edges are scaled, not sizes, so that neighbours still meet after rounding. At 120 dots per
    // inch, boxes from 1 to 2 and from 2 to 3 become 1 to 3 and 3 to 4; a separately scaled width
    // of 1 would end the first at 2 and leave a gap.
    return {S(rect.Left), S(rect.Top), S(rect.Left + rect.Width), S(rect.Top + rect.Height)};
  }

  HDC dc_;
  int dpi_;
  HGDIOBJ previousFont_ = nullptr;
};

// WM_PAINT and SaveImage both go through Picture, which calls Paint, which runs OnPaint, so the
// screen and the file get the same drawing.
class TPaintPeer final : public TPeer {
 public:
  TPaintPeer(TPaintBox& box, const TControl& parent) : TPeer(box), box_(box) {
    Create(WindowClass(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, Native(parent),
           &parent.Peer());
  }

  // The whole picture, on the form's colour, as the box shows it.
  void Paint(HDC dc) const {
    RECT inside{};
    GetClientRect(Handle(), &inside);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
    if (!box_.OnPaint) return;
    // Made anew for each painting, with the box's present scale and font, and gone when Paint
    // returns: a handler must not keep it.
    TGdiCanvas canvas(dc, DpiOf(Handle()), FontHandle());
    Dispatch([&] { box_.OnPaint(&box_, canvas); });
  }

  // The picture drawn into a bitmap of the box's size; the caller deletes it.
  HBITMAP Picture() const {
    RECT inside{};
    GetClientRect(Handle(), &inside);
    const HDC screen = GetDC(Handle());
    const HDC memory = CreateCompatibleDC(screen);
    // Compatible with the window's context, not the new memory one, whose initial bitmap is
    // monochrome. At least one pixel each way, so that an empty box still yields a bitmap.
    const HBITMAP bitmap =
        CreateCompatibleBitmap(screen, std::max(1L, inside.right), std::max(1L, inside.bottom));
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    Paint(memory);
    // The bitmap must be free of this context before it is returned, since WM_PAINT selects it
    // into another and a bitmap can be in only one at a time.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(Handle(), screen);
    return bitmap;
  }

 private:
  static const wchar_t* WindowClass() {
    // A static local, so the class is registered once, when the first paint box is made.
    static const wchar_t* const name = [] {
      WNDCLASSEXW windowClass{};
      windowClass.lpfnWndProc = WindowProc;
      windowClass.lpszClassName = L"TarvelaPaintBox";
      return RegisterOwnClass(windowClass);
    }();
    return name;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that come before the window has its peer; these get the default handling.
    auto* peer = dynamic_cast<TPaintPeer*>(PeerOf(window));
    if (peer != nullptr) {
      switch (message) {
        case WM_ERASEBKGND:
          return 1;  // the painting covers it all
        case WM_PAINT: {
          PAINTSTRUCT paint{};
          // BeginPaint marks the window as painted, without which WM_PAINT would keep coming;
          // EndPaint must follow.
          const HDC dc = BeginPaint(window, &paint);
          // Drawn off the screen and shown at once, without flicker.
          const HBITMAP picture = peer->Picture();
          const HDC memory = CreateCompatibleDC(dc);
          const HGDIOBJ previous = SelectObject(memory, picture);
          RECT inside{};
          GetClientRect(window, &inside);
          BitBlt(dc, 0, 0, inside.right, inside.bottom, memory, 0, 0, SRCCOPY);
          SelectObject(memory, previous);
          DeleteDC(memory);
          DeleteObject(picture);
          EndPaint(window, &paint);
          return 0;
        }
        case WM_GETFONT:
          return reinterpret_cast<LRESULT>(peer->FontHandle());
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  TPaintBox& box_;
};

}  // namespace

TPaintBox::TPaintBox(TControl& parent) : TControl(std::make_unique<TPaintPeer>(*this, parent)) {}

int TPaintBox::Width() const {
  RECT inside{};
  GetClientRect(Native(*this), &inside);
  // The client area starts at 0, so its right edge is its width: 300 pixels at 144 dots per inch
  // give 200.
  return MulDiv(inside.right, USER_DEFAULT_SCREEN_DPI, DpiOf(Native(*this)));
}

int TPaintBox::Height() const {
  RECT inside{};
  GetClientRect(Native(*this), &inside);
  return MulDiv(inside.bottom, USER_DEFAULT_SCREEN_DPI, DpiOf(Native(*this)));
}

// Only asks for a repaint, which comes with a later WM_PAINT; several calls before it merge into
// one.
void TPaintBox::Invalidate() { InvalidateRect(Native(*this), nullptr, FALSE); }

bool TPaintBox::SaveImage(const std::string& path) const {
  // Runs OnPaint afresh instead of copying the screen. The image has device pixels: a box 200 wide
  // at 144 dots per inch is saved 300 wide.
  const HBITMAP picture = static_cast<const TPaintPeer&>(Peer()).Picture();
  const bool saved = SaveBitmapAsPng(picture, Utf16(path));
  DeleteObject(picture);
  return saved;
}
