// The backend's contract, checked by the build: this program keeps the
// address of every function backend.h lists as a backend's to write, and
// of a function that calls each constructor and destructor it lists, which
// have no address of their own. Each build links it against its one
// backend (the target toolkit_contract), so a backend that lacks one of
// them does not build, whether or not anything in the program calls it
// yet. A function added to backend.h's list gets its line here, in the
// same order.
//
// Run, the program only stores the addresses: nothing is called.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/backend.h"
#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_box.h"
#include "toolkit/timer.h"

namespace {

// Where the addresses of each type are kept: a store to it is one the
// compiler must write, so the function it names is linked in.
template <class TAddress>
volatile TAddress Kept{};

template <class TAddress>
void Require(TAddress address) {
  Kept<TAddress> = address;
}

}  // namespace

class TToolkitContract {
 public:
  static void Check() {
    // application.h
    Require(&TApplication::TSystemEnd::operator());
    Require(&TApplication::Initialize);
    Require(&TApplication::Started);
    Require(&TApplication::RunMessageLoop);
    Require(&TApplication::ReportStartError);
    Require(&TApplication::DefaultTitle);
    Require(&TApplication::PageAddress);
    Require(&TApplication::StartLink);
    Require(&TApplication::KeepLink);
    Require(&TApplication::LinkChanged);
    Require(&TApplication::CanQuit);

    // controls.h
    Require(+[](TControl* control) { control->TControl::~TControl(); });
    Require(&TControl::SetName);
    Require(&TControl::SetBounds);
    Require(&TControl::SetFont);
    Require(&TControl::SetTabStop);
    Require(&TControl::SetEnabled);
    Require(&TControl::Enabled);
    Require(&TControl::SetAccessibleName);

    Require(+[](TControl& parent) -> TControl* { return new TLabel(parent); });
    Require(&TLabel::SetCaption);
    Require(&TLabel::SetFocusControl);
    Require(&TLabel::SetAlignment);

    Require(+[](TControl& parent) -> TControl* { return new TEdit(parent); });
    Require(&TEdit::Text);
    Require(&TEdit::SetText);
    Require(&TEdit::SetReadOnly);

    Require(+[](TControl& parent) -> TControl* { return new TComboBox(parent); });
    Require(&TComboBox::SetItemIndex);
    Require(&TComboBox::Text);
    Require(&TComboBox::SetItemHeight);
    Require(&TComboBox::AddShownItem);
    Require(&TComboBox::ClearShownItems);

    Require(+[](TControl& parent) -> TControl* { return new TMemo(parent); });
    Require(&TMemo::SetScrollBars);
    Require(&TMemo::SetReadOnly);
    Require(&TMemo::SetTabWidth);
    Require(&TMemo::ShownLineCount);
    Require(&TMemo::ShownLine);
    Require(&TMemo::ShownText);
    Require(&TMemo::ReplaceShown);
    Require(&TMemo::AppendShown);
    Require(&TMemo::CaretToStart);
    Require(&TMemo::FlushLater);

    Require(+[](TControl& parent) -> TControl* { return new TButton(parent); });
    Require(&TButton::SetCaption);

    Require(+[](TControl& parent) -> TControl* { return new TProgressBar(parent); });
    Require(&TProgressBar::SetMax);
    Require(&TProgressBar::Max);
    Require(&TProgressBar::SetPosition);
    Require(&TProgressBar::Position);

    Require(+[](TControl& parent) -> TControl* { return new TPaintBox(parent); });
    Require(&TPaintBox::Width);
    Require(&TPaintBox::Height);
    Require(&TPaintBox::Invalidate);
    Require(&TPaintBox::SaveImage);

    Require(+[](TPageControl& pages, std::string_view caption) -> TControl* {
      return new TTabSheet(pages, caption);
    });
    Require(+[](TControl& parent) -> TControl* { return new TPageControl(parent); });
    Require(&TPageControl::ActivePage);
    Require(&TPageControl::SetActivePage);

    // form.h
    Require(+[](TComponent* owner, const TFormDescription& description) -> TControl* {
      return new TForm(owner, description);
    });
    Require(&TForm::Caption);
    Require(&TForm::SetCaption);
    Require(&TForm::Show);
    Require(&TForm::Close);
    Require(&TForm::Visible);
    Require(&TForm::SetColor);
    Require(&TForm::Place);
    Require(&TForm::MenuHeight);
    Require(&TForm::SetTabOrder);
    Require(&TForm::MarkDefault);

    // menus.h
    Require(+[](TForm& form, TMenuItem* parent, std::string_view caption,
                std::string_view shortCut) -> TComponent* {
      return new TMenuItem(form, parent, caption, shortCut);
    });
    Require(+[](TMenuItem* item) { item->TMenuItem::~TMenuItem(); });
    Require(&TMenuItem::SetEnabled);
    Require(&TMenuItem::Enabled);

    // timer.h
    Require(+[]() -> TComponent* { return new TTimer(); });
    Require(+[](TTimer* timer) { timer->TTimer::~TTimer(); });
    Require(&TTimer::SetInterval);
    Require(&TTimer::SetEnabled);
    Require(&TTimer::Enabled);

    // dialogs.h
    Require(&ShowStandardFileDialog);
    Require(&SetClipboardText);
    Require(&ClipboardText);
    Require(&UserFileName);
    Require(&KeepsTexts);
    Require(&KeepText);
    Require(&KeptTexts);

    // message_box.h
    Require(&ShowStandardMessageBox);
  }
};

int main() {
  TToolkitContract::Check();
  return 0;
}
