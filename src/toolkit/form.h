#pragma once

// A window built from its form description: the window's own properties and
// one entry per control, in the order the controls are created, held as
// data beside the window's code. TForm builds every control from it, binds
// the events to the window's handlers and sets up the tab order; the
// window's class then only declares its fields and handlers.

#include <memory>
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
  std::optional<TFontDescription> Font{};     // none: the parent's font
  int TabOrder = -1;                          // -1: no tab stop
  TAlignment Alignment = taLeftJustify;       // labels
  TMemo::TScrollStyle ScrollBars = TMemo::ssNone;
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

class TForm : public TControl {
 public:
  // Builds the window and every control of the description. Whoever
  // creates the window owns it: the application object for the forms made
  // through CreateForm.
  TForm(TComponent* Owner, const TFormDescription& description);
  ~TForm() override;

  std::string Caption() const;

  // The control of that name, or null.
  TComponent* FindComponent(std::string_view name) const;

  void Show();
  // As the user's closing of the window: asks OnClose first.
  void Close();
  bool Visible() const;

  // Fires OnCreate once the window and all its controls exist.
  void DoCreate();
  // Runs OnClose when the window is asked to close; true when it may.
  bool DoClose();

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

 private:
  void Build(const TFormDescription& description);
  std::unique_ptr<TControl> Create(const TControlDescription& entry, TControl& parent);
  std::vector<TControl*> TabChain(const TFormDescription& description) const;

  // The backend's side.
  void SetCaption(std::string_view caption);
  void SetColor(TColor color);
  // At the outer frame's place; a fixed inside of the size given, or else
  // the outer frame's size.
  void Place(const TBounds& frame, std::optional<std::pair<int, int>> fixedInside);
  // Tab goes through the controls in this order.
  void SetTabOrder(const std::vector<TControl*>& chain);

  // Children after their parents: they go first, newest first.
  std::vector<std::unique_ptr<TControl>> controls_;
};
