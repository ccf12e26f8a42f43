#include "app/help_form.h"

#include <string>

#include "app/help_text.h"

namespace {

constexpr TFontDescription Font{.Name = "MS Sans Serif", .Height = -13};
constexpr TFontDescription TextFont{.Name = "Courier New", .Height = -13};
// The table of keys is a key, a tab and what it does: the tab stands past
// the longest key, «Ctrl+Shift+C», in any font the system gives.
constexpr int KeyColumnWidth = 136;

using enum TControlKind;

// clang-format off
const TControlDescription Controls[] = {
    {.Kind = Memo, .Name = "HelpMemo", .Bounds = {12, 12, 660, 520}, .Font = TextFont,
     .TabOrder = 0, .ScrollBars = TMemo::ssVertical, .ReadOnly = true,
     .AccessibleName = "Справка"},
};
// clang-format on

const TFormDescription Description{
    .Name = "HelpForm",
    .Caption = "Справка",
    .Bounds = {180, 120, 684, 544},
    .AutoSize = true,
    .Font = Font,
    .Controls = Controls,
    .EscapeCloses = true,
};

}  // namespace

std::string_view HelpText() { return TarvelaHelpText; }

THelpForm::THelpForm(TComponent* Owner) : TForm(Owner, Description) {
  HelpMemo->SetTabWidth(KeyColumnWidth);
  const std::string_view text = HelpText();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    HelpMemo->Lines->Add(text.substr(start, stop - start));
    start = stop + 1;
  }
  HelpMemo->ShowStart();
}
