#pragma once

// The Qt backend's peer: the widget behind each control. Only this backend
// and its tests include this header; they reach the real widgets through
// Native, to drive them as a user does and to look at what they show.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QWidget>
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

inline QWidget* Native(const TControl& control) { return control.Peer().Widget(); }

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
