#pragma once

// The Qt backend: Qt 6 Widgets, on Linux under X11 or Wayland.
//
// Has:
//  - every control as a real widget, the menu bar with its shortcuts;
//  - Tab coming round the window's controls, Ctrl+Tab, Ctrl+Shift+Tab,
//    Ctrl+PgDn and Ctrl+PgUp between the sheets;
//  - windows where their descriptions place them, inside the screen's work
//    area (one too large for it scrolls);
//  - the system's clipboard, written and read;
//  - Qt's file dialogs, which give any path (a folder, a pipe);
//  - the names a screen reader says, through Qt's accessibility;
//  - the palette's colours as the theme has them now, a dark one included;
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
// This header is the peer: the widget behind each control. Only this
// backend and its tests include it; they reach the real widgets through
// Native, to drive them as a user does and to look at what they show.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <string_view>

#include "platform/utf16.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TPeer {
 public:
  // Takes the widget over; a widget that Qt has deleted along with its
  // parent is not deleted twice.
  explicit TPeer(QWidget* widget) : widget_(widget) {}
  virtual ~TPeer() { delete widget_.data(); }
  TPeer(const TPeer&) = delete;  // one widget, one owner
  TPeer& operator=(const TPeer&) = delete;

  QWidget* Widget() const { return widget_.data(); }

 private:
  QPointer<QWidget> widget_;
};

// The palette's role for a colour of the system's: a control painted in a
// role follows the palette when the user's theme changes.
inline QPalette::ColorRole RoleOf(TColor color) {
  switch (color) {
    case clBtnFace:
      return QPalette::Button;
    case clWindow:
      return QPalette::Base;
    case clWindowText:
      return QPalette::WindowText;
  }
  return QPalette::Window;
}

// The toolkit's UTF-8 text as Qt's, by the one conversion of
// platform/utf16.h, as the other backends convert it.
inline QString ToQString(std::string_view text) {
  const std::u16string units = tarvela::Utf16<char16_t>(text);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

// The one conversion of Qt's text back to the toolkit's UTF-8, the same as
// the Win32 backend's (platform/utf16.h). Qt's own would write a lone
// surrogate, which is no character, as "?"; this one keeps its own three
// bytes, which no UTF-8 reader takes, so that a text pasted with one is
// refused instead of being taken changed.
inline std::string FromQString(const QString& text) {
  const QStringView units(text);
  return tarvela::Utf8(std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
}

// A window's peer: the widget of its client area, where its controls
// stand, inside the top-level frame that also holds the menu bar.
class TFormPeer final : public TPeer {
 public:
  TFormPeer(TForm& form, QWidget* ownerWindow);
  ~TFormPeer() override;

  QWidget* Frame() const { return frame_.data(); }
  // The menu bar, made on first use above the client area.
  QMenuBar* MenuBar();
  bool HasMenuBar() const { return !menuBar_.isNull(); }

 private:
  QPointer<QWidget> frame_;
  QPointer<QMenuBar> menuBar_;
};

inline QWidget* Native(const TControl& control) { return control.Peer().Widget(); }

// The window's top-level frame: its title, place, icon and menu bar.
inline QWidget* NativeWindow(const TForm& form) {
  return static_cast<TFormPeer&>(form.Peer()).Frame();
}

template <class TWidget>
TWidget* NativeAs(const TControl& control) {
  return static_cast<TWidget*>(Native(control));
}
inline QLabel* Native(const TLabel& label) { return NativeAs<QLabel>(label); }
inline QLineEdit* Native(const TEdit& edit) { return NativeAs<QLineEdit>(edit); }
inline QComboBox* Native(const TComboBox& box) { return NativeAs<QComboBox>(box); }
inline QPlainTextEdit* Native(const TMemo& memo) { return NativeAs<QPlainTextEdit>(memo); }
inline QPushButton* Native(const TButton& button) { return NativeAs<QPushButton>(button); }
inline QTabWidget* Native(const TPageControl& pages) { return NativeAs<QTabWidget>(pages); }
inline QProgressBar* Native(const TProgressBar& bar) { return NativeAs<QProgressBar>(bar); }

// A menu item's peer: the action that stands for it in its menu, and for a
// menu on the bar also the menu it opens.
class TMenuPeer {
 public:
  QPointer<QAction> Action;
  QPointer<QMenu> Menu;
};

inline QAction* Native(const TMenuItem& item) { return item.Peer().Action.data(); }
