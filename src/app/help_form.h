#pragma once

// «Справка»: the program's manual for its users, in Russian, with every
// shortcut, in a read-only text box of its own window.

#include <string_view>

#include "toolkit/controls.h"
#include "toolkit/form.h"

// The manual's text, as the help window shows it.
std::string_view HelpText();

class THelpForm : public TForm {
 public:
  // A secondary window of the main window.
  explicit THelpForm(TComponent* Owner);

  TMemo* HelpMemo = Bind<TMemo>("HelpMemo");
};
