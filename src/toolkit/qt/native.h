#pragma once

// The Qt backend's peer: the widget behind each control. Only this backend
// and its tests include this header; they reach the real widgets through
// Native, to drive them as a user does and to look at what they show.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <string_view>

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

// The one conversion of the toolkit's UTF-8 text to Qt's.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one conversion of Qt's text back to the toolkit's UTF-8. Qt would
// write a lone surrogate, which is no character, as "?"; here it keeps its
// own three bytes, which no UTF-8 reader takes, so that a text pasted with
// one is refused instead of being taken changed.
inline std::string FromQString(const QString& text) {
  std::string out;
  qsizetype start = 0;
  const auto flush = [&](qsizetype end) {
    const QByteArray bytes = text.sliced(start, end - start).toUtf8();
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (!QChar::isSurrogate(unit)) continue;
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    flush(i);
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
    start = i + 1;
  }
  flush(text.size());
  return out;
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
