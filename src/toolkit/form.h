#pragma once

// A window built from its form description: the window's own properties and
// one entry per control, in the order the controls are created, held as
// data beside the window's code. TForm builds every control from it, binds
// the events to the window's handlers and sets up the tab order; the
// window's class then only declares its fields and handlers.

#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/exception.h"

class TForm;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// Handlers as the description names them: methods of the window's class.
using TNotifyMethod = void (TForm::*)(TObject* Sender);
using TCloseMethod = void (TForm::*)(TObject* Sender, TCloseAction& Action);

// A method of a window class derived from TForm, as the description holds it.
template <class TFormClass>
TNotifyMethod Handler(void (TFormClass::*method)(TObject*)) {
  return static_cast<TNotifyMethod>(method);
}
template <class TFormClass>
TCloseMethod Handler(void (TFormClass::*method)(TObject*, TCloseAction&)) {
  return static_cast<TCloseMethod>(method);
}

enum TColor { clBtnFace, clWindow, clWindowText };

enum TFontCharset { DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204 };

struct TFontDescription {
  std::string_view Name{};
  // Negative: the character height in pixels; positive: the cell height.
  int Height = 0;
  bool Bold = false;
  // Glyphs are found by their Unicode value; the charset only records which
  // script the text is in, and every family tried has Cyrillic.
  TFontCharset Charset = DEFAULT_CHARSET;
};

struct TBounds {
  int Left;
  int Top;
  int Width;
  int Height;
};

enum class TControlKind { PageControl, TabSheet, Label, Edit, ComboBox, Memo, Button };

struct TControlDescription {
  TControlKind Kind = TControlKind::Label;
  std::string_view Name{};
  std::string_view Parent{};                  // empty: the window itself
  TBounds Bounds{};                           // tab sheets take the page control's inside
  std::string_view Caption{};                 // labels, buttons, tab sheets
  std::span<const std::string_view> Items{};  // selectors
  int ItemIndex = -1;                         // selectors
  int ItemHeight = 0;                         // selectors
  std::optional<TFontDescription> Font{};            // none: the parent's font
  int TabOrder = -1;                          // -1: no tab stop
  TAlignment Alignment = taLeftJustify;       // labels
  TMemo::TScrollStyle ScrollBars = TMemo::ssNone;
  // Tab sheets. No image list is attached, so the index shows nothing.
  int ImageIndex = -1;
  std::string_view ActivePage{};  // page controls
  TNotifyMethod OnClick = nullptr;
};

struct TFormDescription {
  std::string_view Name{};
  std::string_view Caption{};
  TBounds Bounds{};  // the outer frame; with AutoSize, the inside fits the content
  bool AutoSize = false;
  TColor Color = clBtnFace;
  TFontDescription Font{};
  TNotifyMethod OnCreate = nullptr;
  TCloseMethod OnClose = nullptr;
  std::span<const TControlDescription> Controls{};
};

// The font a description asks for: its family first, then sans-serif
// families that have Cyrillic, at the pixel height given.
QFont MakeFont(const TFontDescription& entry);

class TForm : public QWidget, public TComponent {
 public:
  // Builds the window and every control of the description. The owner is
  // the application object, or null for a window that its creator owns.
  TForm(TComponent* Owner, const TFormDescription& description);

  std::string Caption() const { return windowTitle().toStdString(); }

  TComponent* Owner() const { return owner_; }

  // The control of that name, or null.
  TComponent* FindComponent(std::string_view name) const;

  // Fires OnCreate once the window and all its controls exist.
  void DoCreate();

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;

 protected:
  // The control of that name and kind, for the window class's fields.
  template <class T>
  T* Bind(std::string_view name) const {
    T* control = dynamic_cast<T*>(FindComponent(name));
    if (control == nullptr) {
      throw Exception("В описании окна нет элемента «" + std::string(name) + "» нужного вида");
    }
    return control;
  }

  void closeEvent(QCloseEvent* event) override;

 private:
  void Build(const TFormDescription& description);
  TControl* Create(const TControlDescription& entry, QWidget* parent);
  void SetTabOrder(const TFormDescription& description);

  TComponent* owner_;
  std::vector<std::pair<std::string, TComponent*>> components_;
};
