#pragma once

// The Win32 backend: Windows' own controls (user32, comctl32 version 6,
// gdi32), tested under wine.
//
// Has:
//  - every control as a window of the system's classes, the menu bar with
//    its accelerators;
//  - Tab coming round the window's controls, Ctrl+Tab, Ctrl+Shift+Tab,
//    Ctrl+PgDn and Ctrl+PgUp between the sheets;
//  - windows where their descriptions place them, inside the monitor's work
//    area, drawn at each monitor's dots per inch;
//  - the system's clipboard, written and read;
//  - the common file dialogs, which give any path;
//  - the names a screen reader says (wine keeps none, so its tests read
//    none);
//  - the system's colours as they are now, a high-contrast scheme included;
//  - an end of its own («Выход»): CanQuit;
//  - links to the site the build was configured with, none without one
//    (PageAddress).
// Lacks:
//  - files dropped on a window: OnDropFiles never runs;
//  - a start by a link (StartLink gives none, KeepLink keeps none): the
//    program is started by its command line;
//  - texts kept for the program from one run to the next (KeepsTexts is
//    false): its texts stay in the files the user chooses.
//
// This header is the peer: the window handle behind each control, and what
// the backend and its tests share. Only this backend and its tests include
// it; the tests reach the real controls through Native, to drive them with
// the messages a user's keys and clicks send and to read what they show.
//
// Text is UTF-8 everywhere else; Utf16 and Utf8 (platform/utf16.h, the
// command line's conversion too) make it the UTF-16 of the Win32 functions
// and back.
//
// Every position, size and font height the form gives is in pixels at 96
// dots per inch; the backend scales them to the dots per inch of the
// monitor the window is on, and again when the window moves to another.

// The toolkit's headers come before <windows.h>, whose macros would
// otherwise rename the charsets of TFontCharset.
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

// <windows.h> would rename TCanvas::TextOut where it is called or
// overridden; the backend calls TextOutW by its own name.
#undef TextOut

#include <optional>
#include <string>
#include <string_view>

#include "platform/utf16.h"

using tarvela::Utf16;
using tarvela::Utf8;
// The same across a boundary that breaks lines with "\r\n" (text boxes, the
// clipboard) where the toolkit breaks them with '\n'.
std::wstring WideWithCrLf(std::string_view text);
std::string Utf8WithoutCr(std::wstring_view text);

// The text a window shows.
std::wstring WindowText(HWND window);

// A value in the form's pixels, at the dots per inch given.
inline int Scale(int value, int dpi) { return MulDiv(value, dpi, USER_DEFAULT_SCREEN_DPI); }

// The dots per inch a window is drawn at: its monitor's with a system that
// tells each monitor's, otherwise the system's.
int DpiOf(HWND window);

class TPeer {
 public:
  explicit TPeer(TControl& control) : control_(control) {}
  // Destroys the window and the font made for it.
  virtual ~TPeer();
  TPeer(const TPeer&) = delete;  // one window, one owner
  TPeer& operator=(const TPeer&) = delete;

  HWND Handle() const { return handle_; }
  TControl& Control() const { return control_; }

  // Makes the window, a child of `parent` unless it is a form, and gives it
  // the parent's font until it gets one of its own. The window keeps a
  // pointer to its peer, which PeerOf reads back.
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
              const TPeer* fontSource);

  // What the form says of the control, kept to scale it again.
  void Place(const TBounds& bounds);
  void UseFont(const TFontDescription& font);
  const std::optional<TFontDescription>& Font() const { return font_; }
  HFONT FontHandle() const { return fontHandle_; }
  // Places the window and makes its font at the dots per inch given.
  virtual void Rescale(int dpi);

  // A notification the control sends its parent (WM_COMMAND, WM_NOTIFY).
  virtual void Command(int /*code*/) {}
  virtual void Notify(const NMHDR& /*header*/) {}
  // A message to a window of ContainerClass (a form or a tab sheet) that
  // its peer handles itself; false leaves it to the default handling.
  virtual bool HandleMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                             LRESULT& /*result*/) {
    return false;
  }

 protected:
  virtual void ApplyBounds(const TBounds& scaled);

 private:
  TControl& control_;
  HWND handle_ = nullptr;
  HFONT fontHandle_ = nullptr;
  std::optional<TBounds> bounds_;
  std::optional<TFontDescription> font_;
  std::string fontName_;  // font_->Name points here
};

// The window class of forms and tab sheets: it hands its controls'
// notifications to their peers.
const wchar_t* ContainerClass();

// Registers one of the program's own window classes, with the arrow as its
// cursor, and returns its name; throws Exception when the system refuses.
const wchar_t* RegisterOwnClass(WNDCLASSEXW windowClass);

// The peer of a window made by Create, or null for any other window.
TPeer* PeerOf(HWND window);

// Keyboard navigation between a form's controls: a menu item's shortcut
// chooses it, Tab and Shift+Tab go along the tab order, Enter on a focused
// button presses it. Returns true when it has handled the message, which
// then goes no further. The message loop passes every message here first;
// tests pumping messages do the same.
bool HandleNavigation(const MSG& message);
// Brings the next sheet of a page control to the front, or the one before,
// round at either end; false when `pages` is no page control.
bool StepSheet(HWND pages, bool forward);
// Moves the focus from `control`, which has it, to the next control along
// its form's tab order that can take it, as Tab would.
void FocusNextControl(HWND control);

// A form's menu bar, made and attached to the window on first use.
HMENU MenuBarOf(TForm& form);
// A menu item's shortcut, in the form's table of accelerators.
void AddAccelerator(TForm& form, const ACCEL& accelerator);
// Runs the menu item of that command, as WM_COMMAND from a menu or an
// accelerator names it; false when no item has it.
bool ChooseMenuItem(WORD command);

// Writes a bitmap as a PNG file; false when it cannot be written.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& file);

inline HWND Native(const TControl& control) { return control.Peer().Handle(); }

// The edit field inside a selector, which takes its typing.
HWND FieldOf(const TComboBox& box);
