#pragma once

// The toolkit tests' own small window, for the cases every platform runs
// (toolkit_test.cpp) and for Qt's own (qt/toolkit_test.cpp): a button, a
// text box and a progress bar; a click does whatever the test puts in
// Action.

#include <functional>

#include "toolkit/form.h"

class TToolkitTestForm : public TForm {
 public:
  explicit TToolkitTestForm(TComponent* Owner);

  TButton* Button = Bind<TButton>("Button");
  TMemo* Memo = Bind<TMemo>("Memo");
  TProgressBar* Bar = Bind<TProgressBar>("Bar");

  void ButtonClick(TObject* /*Sender*/) { Action(); }

  std::function<void()> Action = [] {};
};

inline const TControlDescription ToolkitTestControls[] = {
    {.Kind = TControlKind::Button,
     .Name = "Button",
     .Bounds = {8, 8, 100, 30},
     .Caption = "Кнопка",
     .TabOrder = 0,
     .OnClick = Handler(&TToolkitTestForm::ButtonClick)},
    {.Kind = TControlKind::Memo,
     .Name = "Memo",
     .Bounds = {8, 48, 300, 160},
     .TabOrder = 1,
     .ScrollBars = TMemo::ssVertical},
    {.Kind = TControlKind::ProgressBar, .Name = "Bar", .Bounds = {8, 216, 300, 16}},
};

inline const TFormDescription ToolkitTestForm{.Name = "ToolkitTestForm",
                                              .Caption = "Проба",
                                              .Bounds = {1000, 300, 320, 260},
                                              .Font = {.Name = "MS Sans Serif", .Height = -11},
                                              .Controls = ToolkitTestControls};

inline TToolkitTestForm::TToolkitTestForm(TComponent* Owner) : TForm(Owner, ToolkitTestForm) {}
