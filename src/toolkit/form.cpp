// Building a window from its description, and its events, the same on
// every platform; the window itself is the backend's (qt/form.cpp,
// win32/form.cpp).

#include "toolkit/form.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "toolkit/dispatch.h"

namespace {

// Every control and menu item of a window has a name of its own.
void RefuseTakenName(const TForm& form, std::string_view name) {
  // The search covers controls and menu items alike, so a menu item may not take a control's name
  // either. FindComponent returns the first match, and a second holder of the name could never be
  // reached through it.
  if (form.FindComponent(name) != nullptr) {
    throw Exception("В описании окна два элемента с именем «" + std::string(name) + "»");
  }
}

}  // namespace

// Both lists are emptied from the back by hand, because std::vector promises no order for
// destroying its elements, and a child must go while its parent still exists.
TForm::~TForm() {
  while (!menuItems_.empty()) menuItems_.pop_back();
  while (!controls_.empty()) controls_.pop_back();
}

// A linear search, controls before menu items, matching the name exactly. The pointer stays the
// form's: callers neither delete it nor keep it beyond the form's life.
TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  for (const auto& item : menuItems_) {
    if (item->Name() == name) return item.get();
  }
  return nullptr;
}

void TForm::BuildMenu(std::span<const TMenuItemDescription> menu) {
  for (const TMenuItemDescription& entry : menu) {
    // An item left out here is never registered, so an entry that names it as Parent ends in the
    // exception below. A menu that is hidden needs its items hidden by the same condition.
    if (entry.Shown != nullptr && !entry.Shown()) continue;
    RefuseTakenName(*this, entry.Name);
    TMenuItem* parent = nullptr;
    if (!entry.Parent.empty()) {
      // The cast also yields null when the name belongs to a control, so a menu entry placed under
      // a button is refused just like one under an unknown name.
      parent = dynamic_cast<TMenuItem*>(FindComponent(entry.Parent));
      if (parent == nullptr) {
        throw Exception("Пункт «" + std::string(entry.Name) + "» стоит в меню «" +
                        std::string(entry.Parent) + "», которого выше в описании нет");
      }
    }
    auto item = std::make_unique<TMenuItem>(*this, parent, entry.Caption, entry.ShortCut);
    item->SetName(entry.Name);
    if (entry.OnClick != nullptr) {
      // The method pointer is copied into the closure, so the click does not need the description
      // any more. It is called on this form, which must therefore be of the class the method
      // belongs to.
      item->OnClick = [this, method = entry.OnClick](TObject* sender) { (this->*method)(sender); };
    }
    menuItems_.push_back(std::move(item));
  }
}

void TForm::DoCreate() {
  // Dispatch's result is dropped: an OnCreate that throws shows the error box, and the caller
  // carries on with the window as it stands.
  Dispatch([this] {
    if (OnCreate) OnCreate(this);
  });
}

bool TForm::DoClose() {
  // Starting from caHide lets a window without an OnClose handler close, as does a handler that
  // leaves the action untouched.
  TCloseAction action = caHide;
  const bool finished = Dispatch([&] {
    if (OnClose) OnClose(this, action);
  });
  // A handler that failed, or that asked to stay open, keeps the window.
  return finished && action != caNone;
}

// Runs in stages because later ones look up by name what earlier ones made: controls first, then
// the links between them, the tab order, the menu, the default button and finally the size. A
// mistake in the description is thrown to the caller, not shown through Dispatch.
void TForm::Build(const TFormDescription& description) {
  SetName(description.Name);
  SetCaption(description.Caption);
  SetFont(description.Font);
  SetColor(description.Color);

  if (description.OnCreate != nullptr) {
    OnCreate = [this, method = description.OnCreate](TObject* sender) { (this->*method)(sender); };
  }
  if (description.OnClose != nullptr) {
    OnClose = [this, method = description.OnClose](TObject* sender, TCloseAction& action) {
      (this->*method)(sender, action);
    };
  }

  for (const TControlDescription& entry : description.Controls) {
    RefuseTakenName(*this, entry.Name);
    TControl* parent = this;
    if (!entry.Parent.empty()) {
      // Only controls built so far can be found, so a parent has to stand before its children in
      // the description. That also gives controls_ the order the destructor relies on.
      parent = dynamic_cast<TControl*>(FindComponent(entry.Parent));
      if (parent == nullptr) {
        throw Exception("Элемент «" + std::string(entry.Name) + "» стоит в «" +
                        std::string(entry.Parent) + "», которого выше в описании нет");
      }
    }
    controls_.push_back(Create(entry, *parent));
  }
  // A page control's active page is one of the sheets that follow it.
  for (const TControlDescription& entry : description.Controls) {
    if (entry.Kind != TControlKind::PageControl || entry.ActivePage.empty()) continue;
    // This cast needs no check: names are unique, and Create made a TPageControl for this entry's
    // kind.
    auto* pages = dynamic_cast<TPageControl*>(FindComponent(entry.Name));
    auto* sheet = dynamic_cast<TTabSheet*>(FindComponent(entry.ActivePage));
    if (sheet == nullptr) {
      throw Exception("Нет листа «" + std::string(entry.ActivePage) + "» для «" +
                      std::string(entry.Name) + "»");
    }
    pages->SetActivePage(sheet);
  }
  // A label names a control anywhere in the description, before or after it.
  for (const TControlDescription& entry : description.Controls) {
    if (entry.FocusControl.empty()) continue;
    auto* label = dynamic_cast<TLabel*>(FindComponent(entry.Name));
    if (label == nullptr) {
      throw Exception("«" + std::string(entry.Name) + "» называет поле, но сам не надпись");
    }
    auto* named = dynamic_cast<TControl*>(FindComponent(entry.FocusControl));
    if (named == nullptr) {
      throw Exception("Надпись «" + std::string(entry.Name) + "» называет «" +
                      std::string(entry.FocusControl) + "», которого в описании нет");
    }
    label->SetFocusControl(*named);
  }
  SetTabOrder(TabChain(description));
  BuildMenu(description.Menu);
  if (!description.DefaultButton.empty()) {
    // A name that belongs to something other than a button is refused as well. The pointer kept is
    // a plain one into controls_, which owns the button.
    defaultButton_ = dynamic_cast<TButton*>(FindComponent(description.DefaultButton));
    if (defaultButton_ == nullptr) {
      throw Exception("Кнопки «" + std::string(description.DefaultButton) +
                      "», которую нажимает Enter, в описании окна нет");
    }
    MarkDefault(*defaultButton_);
  }
  escapeCloses_ = description.EscapeCloses;

  // Left empty without AutoSize, which tells Place to use the outer frame's size.
  std::optional<std::pair<int, int>> inside;
  if (description.AutoSize) {
    // The window's own controls, from its top left corner, with as much
    // room after them as they leave before them: a window whose controls
    // stand 12 pixels from its left edge keeps 12 from its right, so that
    // no frame touches a control and no text runs into the border.
    int width = 0;
    int height = 0;
    std::optional<int> left;
    std::optional<int> top;
    for (const TControlDescription& entry : description.Controls) {
      if (!entry.Parent.empty()) continue;
      width = std::max(width, entry.Bounds.Left + entry.Bounds.Width);
      height = std::max(height, entry.Bounds.Top + entry.Bounds.Height);
      // The first control seeds the minimum with its own edge; starting from 0 would hide a
      // positive margin.
      left = std::min(left.value_or(entry.Bounds.Left), entry.Bounds.Left);
      top = std::min(top.value_or(entry.Bounds.Top), entry.Bounds.Top);
    }
    // Controls at Left 12, Width 100 and Left 50, Width 200 reach to 250, and the smallest Left is
    // 12, so the inside is 262 wide. A negative edge counts as 0 and does not shrink the window.
    inside.emplace(width + std::max(0, left.value_or(0)), height + std::max(0, top.value_or(0)));
  }
  Place(description.Bounds, inside);
}

std::unique_ptr<TControl> TForm::Create(const TControlDescription& entry, TControl& parent) {
  std::unique_ptr<TControl> control;
  switch (entry.Kind) {
    case TControlKind::PageControl:
      control = std::make_unique<TPageControl>(parent);
      break;
    case TControlKind::TabSheet: {
      // A sheet with no Parent fails here too, since its parent is then the window itself.
      auto* pages = dynamic_cast<TPageControl*>(&parent);
      if (pages == nullptr) {
        throw Exception("Лист «" + std::string(entry.Name) + "» стоит не в наборе листов");
      }
      control = std::make_unique<TTabSheet>(*pages, entry.Caption);
      break;
    }
    case TControlKind::Label: {
      auto label = std::make_unique<TLabel>(parent);
      label->SetCaption(entry.Caption);
      label->SetAlignment(entry.Alignment);
      control = std::move(label);
      break;
    }
    case TControlKind::Edit:
      control = std::make_unique<TEdit>(parent);
      break;
    case TControlKind::ComboBox: {
      auto box = std::make_unique<TComboBox>(parent);
      if (entry.ItemHeight > 0) box->SetItemHeight(entry.ItemHeight);
      // The items go in before the index is set, because the index refers to an entry of the
      // filled list.
      for (std::string_view item : entry.Items) box->Items->Add(item);
      box->SetItemIndex(entry.ItemIndex);
      control = std::move(box);
      break;
    }
    case TControlKind::Memo: {
      auto memo = std::make_unique<TMemo>(parent);
      memo->SetScrollBars(entry.ScrollBars);
      control = std::move(memo);
      break;
    }
    case TControlKind::Button: {
      auto button = std::make_unique<TButton>(parent);
      button->SetCaption(entry.Caption);
      if (entry.OnClick != nullptr) {
        button->OnClick = [this, method = entry.OnClick](TObject* sender) {
          (this->*method)(sender);
        };
      }
      control = std::move(button);
      break;
    }
    case TControlKind::ProgressBar:
      control = std::make_unique<TProgressBar>(parent);
      break;
    case TControlKind::PaintBox:
      control = std::make_unique<TPaintBox>(parent);
      break;
  }
  if (entry.ReadOnly) {
    if (auto* edit = dynamic_cast<TEdit*>(control.get())) edit->SetReadOnly(true);
    if (auto* memo = dynamic_cast<TMemo*>(control.get())) memo->SetReadOnly(true);
  }

  control->SetName(entry.Name);
  // Bounds written for a tab sheet are ignored.
  if (entry.Kind != TControlKind::TabSheet) control->SetBounds(entry.Bounds);
  if (entry.Font) control->SetFont(*entry.Font);
  control->SetTabStop(entry.TabOrder >= 0);
  if (!entry.AccessibleName.empty()) control->SetAccessibleName(entry.AccessibleName);
  return control;
}

std::vector<TControl*> TForm::TabChain(const TFormDescription& description) const {
  // Within each container its tab stops by TabOrder, each followed by the
  // controls inside it; containers that are no tab stops (the tab sheets)
  // follow in the description's order.
  std::vector<TControl*> chain;
  // A std::function, because the lambda calls itself by name to descend into each container.
  const std::function<void(std::string_view)> visit = [&](std::string_view container) {
    std::vector<const TControlDescription*> inside;
    for (const TControlDescription& entry : description.Controls) {
      if (entry.Parent == container) inside.push_back(&entry);
    }
    // The sort is stable so that entries with equal keys keep the description's order. Negative
    // orders all become INT_MAX: orders 1, -1, 0, -1 come out as 0, 1 and then the two -1 entries
    // as written.
    std::stable_sort(inside.begin(), inside.end(), [](const auto* a, const auto* b) {
      const auto key = [](const TControlDescription* control) {
        return control->TabOrder < 0 ? INT_MAX : control->TabOrder;
      };
      return key(a) < key(b);
    });
    for (const TControlDescription* entry : inside) {
      if (entry->TabOrder >= 0)
        chain.push_back(dynamic_cast<TControl*>(FindComponent(entry->Name)));
      // Visited even when the entry is no tab stop, or the controls on a tab sheet would drop out
      // of the chain. With a page control at 0 and a button at 1, the chain is the page control,
      // its sheets' controls, then the button.
      visit(entry->Name);
    }
  };
  // The empty name stands for the window, matching entries without a Parent.
  visit({});
  return chain;
}
