// The window on Qt 6 Widgets: a top-level frame whose closing asks the
// form's OnClose, holding the menu bar, when there is one, above the client
// area where the controls stand.

#include "toolkit/form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/qt/native.h"

namespace {

class TFormWidget final : public QWidget {
 public:
  TFormWidget(TForm& form, QWidget* ownerWindow)
      : QWidget(ownerWindow, ownerWindow != nullptr ? Qt::Window : Qt::WindowFlags()),
        form_(form) {}

 protected:
  // Keys that no control took: a field leaves Enter and Esc to its window.
  void keyPressEvent(QKeyEvent* event) override {
    const auto held = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    TButton* button = form_.DefaultButton();
    if (enter && (held & ~Qt::ShiftModifier) == Qt::NoModifier && button != nullptr &&
        button->Enabled()) {
      event->accept();
      button->Click();
      return;
    }
    if (event->key() == Qt::Key_Escape && held == Qt::NoModifier && form_.EscapeCloses()) {
      event->accept();
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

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

// A screen reader is told that a form is a window of its own (a frame, to
// the desktop's accessibility bus), not a filler, which is what Qt makes of
// a plain widget shown as a window.
QAccessibleInterface* MakeFormAccessible(const QString& /*className*/, QObject* object) {
  if (auto* frame = dynamic_cast<TFormWidget*>(object))
    return new QAccessibleWidget(frame, QAccessible::Window);
  return nullptr;
}

TFormPeer& FormPeer(const TForm& form) { return static_cast<TFormPeer&>(form.Peer()); }

}  // namespace

TFormPeer::TFormPeer(TForm& form, QWidget* ownerWindow)
    : TPeer(new QWidget), frame_(new TFormWidget(form, ownerWindow)) {
  // Asked before Qt's own, which the application installed earlier.
  static const bool installed = (QAccessible::installFactory(MakeFormAccessible), true);
  (void)installed;
  auto* layout = new QVBoxLayout(frame_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Widget());
}

TFormPeer::~TFormPeer() { delete frame_.data(); }

QMenuBar* TFormPeer::MenuBar() {
  if (menuBar_.isNull()) {
    menuBar_ = new QMenuBar(frame_);
    frame_->layout()->setMenuBar(menuBar_);
    // F10 opens the bar's first menu, as desktops on Linux have it (and
    // Windows, beside Alt).
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), frame_);
    QMenuBar* bar = menuBar_.data();
    QObject::connect(menuKey, &QShortcut::activated, bar, [bar] {
      if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
    });
  }
  return menuBar_.data();
}

TForm::TForm(TComponent* Owner, const TFormDescription& description)
    : TControl(std::make_unique<TFormPeer>(*this, dynamic_cast<TForm*>(Owner) != nullptr
                                                      ? NativeWindow(*dynamic_cast<TForm*>(Owner))
                                                      : nullptr)) {
  Build(description);
  // The frame and its menu bar are drawn in the window's font too.
  NativeWindow(*this)->setObjectName(ToQString(Name()));
  NativeWindow(*this)->setFont(Native(*this)->font());
}

std::string TForm::Caption() const { return NativeWindow(*this)->windowTitle().toStdString(); }

namespace {

// The scroll area around a window's client area, null while it has none.
QScrollArea* ScrollAreaOf(QWidget* window, QWidget* client) {
  auto* scroll = qobject_cast<QScrollArea*>(
      client->parentWidget() != nullptr ? client->parentWidget()->parentWidget() : nullptr);
  return scroll != nullptr && scroll->parentWidget() == window ? scroll : nullptr;
}

// The whole control in view, or as much of it from its top left corner as
// the view holds, the view moved no further than it must.
void ScrollIntoView(QScrollArea* scroll, QWidget* control) {
  const QRect rect(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
  const auto along = [](QScrollBar* bar, int start, int length, int page) {
    int value = bar->value();
    if (start < value || length > page) {
      value = start;
    } else if (start + length > value + page) {
      value = start + length - page;
    }
    bar->setValue(value);
  };
  const QSize view = scroll->viewport()->size();
  along(scroll->horizontalScrollBar(), rect.left(), rect.width(), view.width());
  along(scroll->verticalScrollBar(), rect.top(), rect.height(), view.height());
}

// The client area, at its own size, scrolled inside a frame of the size
// given: the controls keep their places, and the control that takes the
// focus, by Tab or otherwise, is scrolled into view.
void ScrollClient(QWidget* window, QWidget* client, QSize size) {
  QScrollArea* scroll = ScrollAreaOf(window, client);
  if (scroll == nullptr) {
    scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setBackgroundRole(client->backgroundRole());
    // Moved into the scroll area, the client loses the focus it had.
    QPointer<QWidget> focus = window->focusWidget();
    const QSize inside = client->size();
    // The layout's item that held the client is handed back to be deleted.
    delete window->layout()->replaceWidget(client, scroll);
    client->resize(inside);
    scroll->setWidget(client);
    scroll->show();
    if (!focus.isNull()) focus->setFocus();
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
      if (now != nullptr && scroll->widget() != nullptr && scroll->widget()->isAncestorOf(now)) {
        ScrollIntoView(scroll, now);
      }
    });
  }
  window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  window->setFixedSize(size);
  window->layout()->activate();
}

// Inside the area of the screen the window stands on that is left to
// windows, clear of panels and docks: moved in from an edge it would cross;
// where it is larger than the area, at the area's top left corner, no
// larger than the area, its client area scrolled inside it.
void FitAvailableArea(QWidget* window, QWidget* client) {
  QRect frame = window->frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  if (frame.width() > area.width() || frame.height() > area.height()) {
    // What the frame and the menu bar add around the client area.
    const QSize around = frame.size() - window->size();
    const int menu = window->layout()->menuBar() != nullptr
                         ? window->layout()->menuBar()->sizeHint().height()
                         : 0;
    const QSize inside = client->size();
    const QSize room = area.size() - around - QSize(0, menu);
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    bool across = inside.width() > room.width();
    bool down = inside.height() > room.height();
    across = across || (down && inside.width() + bar > room.width());
    down = down || (across && inside.height() + bar > room.height());
    ScrollClient(window, client,
                 QSize(std::min(room.width(), inside.width() + (down ? bar : 0)),
                       std::min(room.height(), inside.height() + (across ? bar : 0)) + menu));
    frame = window->frameGeometry();
  }
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) window->move(left, top);
}

}  // namespace

void TForm::Show() {
  QWidget* window = NativeWindow(*this);
  window->show();
  FitAvailableArea(window, Native(*this));
  window->raise();
  window->activateWindow();
}

void TForm::Close() { NativeWindow(*this)->close(); }

bool TForm::Visible() const { return NativeWindow(*this)->isVisible(); }

void TForm::SetCaption(std::string_view caption) {
  NativeWindow(*this)->setWindowTitle(ToQString(caption));
}

void TForm::MarkDefault(TButton& button) { NativeAs<QPushButton>(button)->setDefault(true); }

void TForm::SetColor(TColor color) {
  // By its role, not a copy of today's palette, which would keep the
  // window and all inside it in the colours it opened with.
  for (QWidget* widget : {NativeWindow(*this), Native(*this)}) {
    widget->setBackgroundRole(RoleOf(color));
    widget->setAutoFillBackground(true);
  }
}

int TForm::MenuHeight() const {
  TFormPeer& peer = FormPeer(*this);
  return peer.HasMenuBar() ? peer.MenuBar()->sizeHint().height() : 0;
}

void TForm::Place(const TBounds& frame, std::optional<std::pair<int, int>> fixedInside) {
  QWidget* window = NativeWindow(*this);
  if (fixedInside) {
    // The client area has the size of its content; the frame fits it and
    // the menu bar above it.
    Native(*this)->setFixedSize(fixedInside->first, fixedInside->second);
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  } else {
    window->resize(frame.Width, frame.Height + MenuHeight());
  }
  window->layout()->activate();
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
