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
#include "toolkit/menus.h"

class TForm;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// Handlers as the description names them: methods of the window's class.
using TNotifyMethod = void (TForm::*)(TObject* Sender);
using TCloseMethod = void (TForm::*)(TObject* Sender, TCloseAction& Action);
using TDropFilesMethod = void (TForm::*)(TObject* Sender, const std::vector<std::string>& Files);

// A method of a window class derived from TForm, as the description holds it.
template <class TFormClass>
TNotifyMethod Handler(void (TFormClass::*method)(TObject*)) {
  return static_cast<TNotifyMethod>(method);
}
template <class TFormClass>
TCloseMethod Handler(void (TFormClass::*method)(TObject*, TCloseAction&)) {
  return static_cast<TCloseMethod>(method);
}
template <class TFormClass>
TDropFilesMethod Handler(void (TFormClass::*method)(TObject*, const std::vector<std::string>&)) {
  return static_cast<TDropFilesMethod>(method);
}

enum class TControlKind {
  PageControl,
  TabSheet,
  Label,
  Edit,
  ComboBox,
  Memo,
  Button,
  ProgressBar,
  PaintBox
};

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
  bool ReadOnly = false;              // edits and text boxes
  std::string_view ActivePage{};      // page controls
  std::string_view FocusControl{};    // labels: the control the label names
  std::string_view AccessibleName{};  // empty: the platform's own, from caption or label
  TNotifyMethod OnClick = nullptr;
};

// One menu of the main menu (no Parent) or one item of a menu.
struct TMenuItemDescription {
  std::string_view Name{};
  std::string_view Parent{};  // empty: a menu on the bar
  std::string_view Caption{};
  std::string_view ShortCut{};  // "Ctrl+O", "Ctrl+Shift+C", "F5"; empty: none
  TNotifyMethod OnClick = nullptr;
  // When given and false as the window is built, the item is left out.
  bool (*Shown)() = nullptr;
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
  // The main menu, menus before their items; none: no menu bar.
  std::span<const TMenuItemDescription> Menu{};
  // The button that Enter clicks wherever the focus is in the window,
  // except on another button or in a text box, where Enter is theirs;
  // empty: none.
  std::string_view DefaultButton{};
  // Esc closes the window, as the user's closing of it does.
  bool EscapeCloses = false;
  // What is dropped on the main window where the platform lets a user drop
  // files on it (the page does): the files' paths, in the order dropped,
  // none when what was dropped holds no file. A file is read to its path
  // only when it is the drop's one file, since a window opens one at a
  // time; of several, the paths only name them. Null: no drops.
  TDropFilesMethod OnDropFiles = nullptr;
  // What the window shows while a file is dragged over it.
  std::string_view DropHint{};
};

class TForm : public TControl {
 public:
  // Builds the window and every control of the description. Whoever
  // creates the window owns it: the application object for the forms made
  // through CreateForm. A window whose Owner is another window is a
  // secondary window of it: it stays above that window, and goes when it
  // goes.
  TForm(TComponent* Owner, const TFormDescription& description);
  ~TForm() override;

  std::string Caption() const;

  // The control or menu item of that name, or null.
  TComponent* FindComponent(std::string_view name) const;

  // Shows the window and brings it to the front.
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

  // For the backend: what Enter and Esc do in the window.
  TButton* DefaultButton() const { return defaultButton_; }
  bool EscapeCloses() const { return escapeCloses_; }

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
  // The build's check that a backend writes all of its side (contract.cpp).
  friend class TToolkitContract;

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

  // Shows the button as the one Enter clicks.
  void MarkDefault(TButton& button);

  // Builds the menu bar and its items.
  void BuildMenu(std::span<const TMenuItemDescription> menu);
  // The height of the menu bar, 0 without one: the window grows by it.
  int MenuHeight() const;

  // Children after their parents: they go first, newest first.
  std::vector<std::unique_ptr<TControl>> controls_;
  // Items after their menus, destroyed before the window.
  std::vector<std::unique_ptr<TMenuItem>> menuItems_;
  TButton* defaultButton_ = nullptr;
  bool escapeCloses_ = false;
};
