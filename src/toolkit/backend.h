#pragma once

// What a backend implements: the toolkit's contract on one page, for the
// author of a new backend (read it first), and what the shared layer gives
// every backend to call.
//
// A backend is one folder, toolkit/NAME/, whose CMakeLists.txt adds its
// sources to tarvela_toolkit; toolkit/CMakeLists.txt picks one folder for
// the build. Everything a backend defines is declared in the toolkit's
// headers below and written once per backend; what every platform does the
// same is already written in the shared files (toolkit/*.cpp) and is not
// the backend's to write again. Texts cross the contract as UTF-8
// (platform/utf16.h converts to UTF-16 where the platform wants it);
// positions and sizes are the form's pixels at 96 dots per inch.
//
// The build holds every backend to this list: contract.cpp keeps the
// address of each function below, and of a function calling each
// constructor and destructor, in a program (toolkit_contract) linked
// against the backend, so a backend that lacks one does not build. What each backend
// has and lacks of the platform's own (file drops, reading the clipboard,
// Tab coming round, …) is said once, at the top of its native.h.
//
// application.h, TApplication (shared: the constructor and destructor, the
// forms, Run's checks, Arguments, Title, the error box):
//   class TSystem, TSystemEnd::operator() - the window system, and its end
//   Initialize()           start the window system unless one runs
//   Started()              whether one runs
//   RunMessageLoop()       until the first form is closed
//   ReportStartError()     the line on stderr, and a box where no console
//   DefaultTitle()         the program file's name
//   StartLink(), KeepLink(), LinkChanged(), CanQuit() - a program opened by
//                          a link, and whether it ends itself (shared by the
//                          desktop backends: desktop_application.cpp)
//   PageAddress()          the page links open (shared by the desktop
//                          backends: site_address.cpp)
//
// controls.h (shared: TComboBox's items, ItemIndex and completion match,
// TMemo's lines held back and flushed, TButton::Click):
//   class TPeer            the platform's control behind each TControl
//   TControl               constructor, destructor, SetName, SetBounds,
//                          SetFont, SetTabStop, SetEnabled, Enabled,
//                          SetAccessibleName
//   TLabel                 constructor, SetCaption, SetFocusControl,
//                          SetAlignment
//   TEdit                  constructor, Text, SetText, SetReadOnly
//   TComboBox              constructor, SetItemIndex, Text, SetItemHeight,
//                          AddShownItem, ClearShownItems; after a typed
//                          character or a paste (never after a deletion) it
//                          asks CompletedItem below and shows that item
//                          with the completed part selected
//   TMemo                  constructor, SetScrollBars, SetReadOnly, SetTabWidth,
//                          ShownLineCount, ShownLine, ShownText,
//                          ReplaceShown, AppendShown, CaretToStart,
//                          FlushLater
//   TButton                constructor, SetCaption; a click, Space or Enter
//                          on it calls TButton::Click
//   TProgressBar           constructor, SetMax, Max, SetPosition, Position
//   TPaintBox              constructor, Width, Height, Invalidate,
//                          SaveImage; a TCanvas of its own for OnPaint
//   TCanvas                FillRect, FrameRect, Line, TextOut, TextWidth,
//                          TextHeight, SystemColor (the theme's colour for
//                          a role as it is at the time of the call, not
//                          the one the program started with)
//   TTabSheet, TPageControl constructors, ActivePage, SetActivePage
//
// form.h (shared: the destructor, building a form from its description,
// the menu from its table, the tab order):
//   TForm                  constructor, Caption, SetCaption, Show, Close,
//                          Visible, SetColor, Place, MenuHeight,
//                          SetTabOrder, MarkDefault; closing calls OnClose,
//                          Enter clicks DefaultButton() (not on another
//                          button or in a text box), Esc closes the window
//                          where EscapeCloses(); where the backend takes
//                          files dropped on a window (its native.h says),
//                          the constructor runs the description's
//                          OnDropFiles for a drop on the main window,
//                          through Dispatch
// menus.h (shared: TMenuItem::Click):
//   class TMenuPeer; TMenuItem constructor, destructor, SetEnabled, Enabled;
//   choosing the item or pressing its shortcut calls TMenuItem::Click
// timer.h:
//   class TTimerPeer; TTimer constructor, destructor, SetInterval,
//   SetEnabled, Enabled; each tick calls TTimer::Fire
// dialogs.h (shared: the tests' seam):
//   ShowStandardFileDialog, SetClipboardText, ClipboardText; UserFileName
//   (shared by the desktop backends: user_file_name.cpp); KeepsTexts,
//   KeepText, KeptTexts (the desktop's keep none: desktop_kept_texts.cpp)
// message_box.h (shared: the tests' seam):
//   ShowStandardMessageBox
//
// Every handler a backend runs for a user's action goes through Dispatch
// (dispatch.h), which shows what escapes it and flushes the text boxes.

#include <string_view>

#include "toolkit/controls.h"

// The item of `box` that typing `typed` completes to: the first whose text
// begins with `typed`, Latin, Greek and Cyrillic letters in either case;
// -1 when none does or `typed` is empty.
int CompletedItem(const TComboBox& box, std::string_view typed);
