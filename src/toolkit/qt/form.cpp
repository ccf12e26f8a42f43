// The window on Qt 6 Widgets: a top-level widget whose closing asks the
// form's OnClose.

#include "toolkit/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QTabBar>

#include "toolkit/qt/native.h"

namespace {

class TFormWidget final : public QWidget {
 public:
  explicit TFormWidget(TForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (form_.DoClose()) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  TForm& form_;
};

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

TForm::TForm(TComponent* /*Owner*/, const TFormDescription& description)
    : TControl(std::make_unique<TPeer>(new TFormWidget(*this))) {
  Build(description);
}

std::string TForm::Caption() const { return Native(*this)->windowTitle().toStdString(); }

void TForm::Show() { Native(*this)->show(); }

void TForm::Close() { Native(*this)->close(); }

bool TForm::Visible() const { return Native(*this)->isVisible(); }

void TForm::SetCaption(std::string_view caption) {
  Native(*this)->setWindowTitle(ToQString(caption));
}

void TForm::SetColor(TColor color) {
  QWidget* window = Native(*this);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}

void TForm::Place(const TBounds& frame, std::optional<std::pair<int, int>> fixedInside) {
  QWidget* window = Native(*this);
  if (fixedInside) {
    window->setFixedSize(fixedInside->first, fixedInside->second);
  } else {
    window->resize(frame.Width, frame.Height);
  }
  window->move(frame.Left, frame.Top);
}

void TForm::SetTabOrder(const std::vector<TControl*>& chain) {
  const auto focusTarget = [](TControl* control) -> QWidget* {
    // A page control takes the focus on its tabs.
    if (auto* pages = dynamic_cast<TPageControl*>(control)) return Native(*pages)->tabBar();
    return Native(*control);
  };
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(focusTarget(chain[i - 1]), focusTarget(chain[i]));
  }
}
