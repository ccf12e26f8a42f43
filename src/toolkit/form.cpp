#include "toolkit/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <algorithm>
#include <functional>

#include "toolkit/dispatch.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ToQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clBtnFace:
      return palette.color(QPalette::Button);
    case clWindow:
      return palette.color(QPalette::Base);
    case clWindowText:
      return palette.color(QPalette::WindowText);
  }
  return palette.color(QPalette::Window);
}

}  // namespace

QFont MakeFont(const TFontDescription& described) {
  QFont font;
  font.setFamilies({ToQString(described.Name), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")});
  font.setStyleHint(QFont::SansSerif);
  // A cell height also holds the internal leading; the description only
  // uses character heights, so the cell height is taken as it stands.
  font.setPixelSize(std::max(1, described.Height < 0 ? -described.Height : described.Height));
  font.setBold(described.Bold);
  return font;
}

TForm::TForm(TComponent* Owner, const TFormDescription& description) : owner_(Owner) {
  Build(description);
}

TComponent* TForm::FindComponent(std::string_view name) const {
  for (const auto& [componentName, component] : components_) {
    if (componentName == name) return component;
  }
  return nullptr;
}

void TForm::DoCreate() {
  Dispatch([this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = caHide;
  const bool finished = Dispatch([&] {
    if (OnClose) OnClose(this, action);
  });
  // A handler that failed, or that asked to stay open, keeps the window.
  if (!finished || action == caNone) {
    event->ignore();
    return;
  }
  event->accept();
}

void TForm::Build(const TFormDescription& description) {
  setObjectName(ToQString(description.Name));
  setWindowTitle(ToQString(description.Caption));
  setFont(MakeFont(description.Font));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(description.Color));
  setPalette(palette);
  setAutoFillBackground(true);

  if (description.OnCreate != nullptr) {
    OnCreate = [this, method = description.OnCreate](TObject* sender) { (this->*method)(sender); };
  }
  if (description.OnClose != nullptr) {
    OnClose = [this, method = description.OnClose](TObject* sender, TCloseAction& action) {
      (this->*method)(sender, action);
    };
  }

  for (const TControlDescription& entry : description.Controls) {
    if (FindComponent(entry.Name) != nullptr) {
      throw Exception("В описании окна два элемента с именем «" + std::string(entry.Name) + "»");
    }
    QWidget* parent = this;
    if (!entry.Parent.empty()) {
      parent = dynamic_cast<QWidget*>(FindComponent(entry.Parent));
      if (parent == nullptr) {
        throw Exception("Элемент «" + std::string(entry.Name) + "» стоит в «" +
                        std::string(entry.Parent) + "», которого выше в описании нет");
      }
    }
    components_.emplace_back(std::string(entry.Name), Create(entry, parent));
  }
  // A page control's active page is one of the sheets that follow it.
  for (const TControlDescription& entry : description.Controls) {
    if (entry.Kind != TControlKind::PageControl || entry.ActivePage.empty()) continue;
    auto* pages = dynamic_cast<TPageControl*>(FindComponent(entry.Name));
    auto* sheet = dynamic_cast<TTabSheet*>(FindComponent(entry.ActivePage));
    if (sheet == nullptr) {
      throw Exception("Нет листа «" + std::string(entry.ActivePage) + "» для «" +
                      std::string(entry.Name) + "»");
    }
    pages->SetActivePage(sheet);
  }
  SetTabOrder(description);

  const TBounds& bounds = description.Bounds;
  if (description.AutoSize) {
    QRect content;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      content |= child->geometry();
    }
    setFixedSize(content.right() + 1, content.bottom() + 1);
  } else {
    resize(bounds.Width, bounds.Height);
  }
  move(bounds.Left, bounds.Top);
}

TControl* TForm::Create(const TControlDescription& entry, QWidget* parent) {
  QWidget* widget = nullptr;
  TControl* control = nullptr;
  const auto place = [&](auto* made) {
    widget = made;
    control = made;
    made->setGeometry(entry.Bounds.Left, entry.Bounds.Top, entry.Bounds.Width, entry.Bounds.Height);
  };

  switch (entry.Kind) {
    case TControlKind::PageControl:
      place(new TPageControl(parent));
      break;
    case TControlKind::TabSheet: {
      auto* pages = dynamic_cast<TPageControl*>(parent);
      if (pages == nullptr) {
        throw Exception("Лист «" + std::string(entry.Name) + "» стоит не в наборе листов");
      }
      auto* sheet = new TTabSheet;
      pages->AddSheet(sheet, entry.Caption);
      widget = sheet;
      control = sheet;
      break;
    }
    case TControlKind::Label: {
      auto* label = new TLabel(parent);
      label->setText(ToQString(entry.Caption));
      label->SetAlignment(entry.Alignment);
      place(label);
      break;
    }
    case TControlKind::Edit:
      place(new TEdit(parent));
      break;
    case TControlKind::ComboBox: {
      auto* box = new TComboBox(parent);
      if (entry.ItemHeight > 0) box->SetItemHeight(entry.ItemHeight);
      for (std::string_view item : entry.Items) box->Items->Add(item);
      box->SetItemIndex(entry.ItemIndex);
      place(box);
      break;
    }
    case TControlKind::Memo: {
      auto* memo = new TMemo(parent);
      memo->SetScrollBars(entry.ScrollBars);
      place(memo);
      break;
    }
    case TControlKind::Button: {
      auto* button = new TButton(parent);
      button->setText(ToQString(entry.Caption));
      if (entry.OnClick != nullptr) {
        button->OnClick = [this, method = entry.OnClick](TObject* sender) {
          (this->*method)(sender);
        };
      }
      place(button);
      break;
    }
  }

  widget->setObjectName(ToQString(entry.Name));
  if (entry.Font) widget->setFont(MakeFont(*entry.Font));
  if (entry.TabOrder < 0 && widget->focusPolicy() != Qt::NoFocus) {
    widget->setFocusPolicy(Qt::ClickFocus);
  }
  return control;
}

void TForm::SetTabOrder(const TFormDescription& description) {
  // Within each container its tab stops by TabOrder, each followed by the
  // controls inside it; containers that are no tab stops (the tab sheets)
  // follow in the description's order.
  std::vector<QWidget*> chain;
  const std::function<void(std::string_view)> visit = [&](std::string_view container) {
    std::vector<const TControlDescription*> inside;
    for (const TControlDescription& entry : description.Controls) {
      if (entry.Parent == container) inside.push_back(&entry);
    }
    std::stable_sort(inside.begin(), inside.end(), [](const auto* a, const auto* b) {
      const auto key = [](const TControlDescription* control) {
        return control->TabOrder < 0 ? INT32_MAX : control->TabOrder;
      };
      return key(a) < key(b);
    });
    for (const TControlDescription* entry : inside) {
      if (entry->TabOrder >= 0) {
        auto* widget = dynamic_cast<QWidget*>(FindComponent(entry->Name));
        // A page control takes the focus on its tabs.
        if (auto* pages = dynamic_cast<TPageControl*>(widget)) widget = pages->tabBar();
        chain.push_back(widget);
      }
      visit(entry->Name);
    }
  };
  visit({});
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}
