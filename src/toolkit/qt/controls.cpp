// The controls on Qt 6 Widgets: each peer is the widget that draws the
// control.

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>

#include "toolkit/backend.h"
#include "toolkit/controls.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/start.h"

namespace {

// The font a description asks for: its family first, then sans-serif
// families that have Cyrillic, at the pixel height given.
QFont MakeFont(const TFontDescription& described) {
  QFont font;
  const QString family = ToQString(described.Name);
  font.setFamilies({family, SubstituteFamily(family), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Noto Sans")});
  font.setStyleHint(QFont::SansSerif);
  // A cell height also holds the internal leading; the description only
  // uses character heights, so the cell height is taken as it stands.
  font.setPixelSize(std::max(1, described.Height < 0 ? -described.Height : described.Height));
  font.setBold(described.Bold);
  return font;
}

template <class TPeerClass>
TPeerClass& PeerOf(const TControl& control) {
  return static_cast<TPeerClass&>(control.Peer());
}

}  // namespace

// --- TControl -------------------------------------------------------------

TControl::TControl(std::unique_ptr<TPeer> peer) : peer_(std::move(peer)) {}

TControl::~TControl() = default;

void TControl::SetName(std::string_view name) {
  name_ = name;
  Native(*this)->setObjectName(ToQString(name));
}

void TControl::SetBounds(const TBounds& bounds) {
  Native(*this)->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TControl::SetFont(const TFontDescription& font) { Native(*this)->setFont(MakeFont(font)); }

void TControl::SetTabStop(bool tabStop) {
  QWidget* widget = Native(*this);
  if (!tabStop && widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
}

void TControl::SetAccessibleName(std::string_view name) {
  QWidget* widget = Native(*this);
  widget->setAccessibleName(ToQString(name));
  // A selector's edit field and its drop-down list are controls of their
  // own to a screen reader.
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    if (box->lineEdit() != nullptr) box->lineEdit()->setAccessibleName(ToQString(name));
    box->view()->setAccessibleName(ToQString(name));
  }
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TControl& parent) : TControl(std::make_unique<TPeer>(new QLabel(Native(parent)))) {
  // A caption longer than the label goes on at the next line, at a blank,
  // as a static control does on Windows.
  Native(*this)->setWordWrap(true);
  SetAlignment(taLeftJustify);
}

void TLabel::SetCaption(std::string_view caption) { Native(*this)->setText(ToQString(caption)); }

void TLabel::SetFocusControl(TControl& control) { Native(*this)->setBuddy(Native(control)); }

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == taRightJustify) horizontal = Qt::AlignRight;
  if (alignment == taCenter) horizontal = Qt::AlignHCenter;
  Native(*this)->setAlignment(horizontal | Qt::AlignTop);
}

// --- TEdit ----------------------------------------------------------------

TEdit::TEdit(TControl& parent) : TControl(std::make_unique<TPeer>(new QLineEdit(Native(parent)))) {
  // A line field keeps at most 32,767 characters unless told otherwise and
  // cuts what is set beyond them: here it holds whatever it is given.
  Native(*this)->setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const { return FromQString(Native(*this)->text()); }

void TEdit::SetText(std::string_view text) {
  Native(*this)->setText(ToQString(text));
  Native(*this)->setCursorPosition(0);
}

// --- TComboBox ------------------------------------------------------------

namespace {

// The selector's edit field; it remembers whether the key being handled
// deletes, because deleting the completed part must not complete it again.
class TComboField final : public QLineEdit {
 public:
  explicit TComboField(QWidget* parent) : QLineEdit(parent) {}

  bool Deleting() const { return deleting_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    deleting_ = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                event->matches(QKeySequence::Cut);
    QLineEdit::keyPressEvent(event);
    deleting_ = false;
  }

 private:
  bool deleting_ = false;
};

// The selector's widget, a class of its own for the screen reader's sake.
class TComboWidget final : public QComboBox {
 public:
  explicit TComboWidget(QWidget* parent) : QComboBox(parent) {}
};

// What a screen reader learns of a selector. On Linux, Qt gives the text
// of the field as a selector's name and leaves the naming to the label
// tied to it, which says «КЛАСС» over both teams' selectors; here the name
// is the one the selector was given, and the field's text its value.
class TComboAccessible final : public QAccessibleWidget {
 public:
  explicit TComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.expandable = true;
    state.expanded = Box()->view()->isVisible();
    return state;
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeSelectorAccessible(const QString& /*className*/, QObject* object) {
  if (auto* box = dynamic_cast<TComboWidget*>(object)) return new TComboAccessible(box);
  return nullptr;
}

class TComboPeer final : public TPeer {
 public:
  TComboPeer(const TComboBox& control, QWidget* parent)
      : TPeer(new TComboWidget(parent)), control_(control) {
    // Asked before Qt's own, which the application installed earlier.
    static const bool installed = (QAccessible::installFactory(MakeSelectorAccessible), true);
    (void)installed;
    QComboBox* box = Box();
    field_ = new TComboField(box);
    box->setEditable(true);
    box->setLineEdit(field_);
    // Completion is ours (see Complete); typed text never becomes an item.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setItemDelegate(new QStyledItemDelegate(box));
    QObject::connect(field_, &QLineEdit::textEdited, box,
                     [this](const QString& typed) { Complete(typed); });
  }

  QComboBox* Box() const { return static_cast<QComboBox*>(Widget()); }
  TComboField* Field() const { return field_; }

  void Complete(const QString& typed) {
    if (field_->Deleting()) return;
    const int index = CompletedItem(control_, FromQString(typed));
    if (index < 0) return;
    QComboBox* box = Box();
    const QString item = box->itemText(index);
    box->setCurrentIndex(index);
    field_->setText(item);
    field_->setSelection(static_cast<int>(typed.size()),
                         static_cast<int>(item.size() - typed.size()));
  }

  int itemHeight = 0;

 private:
  const TComboBox& control_;
  TComboField* field_;
};

}  // namespace

TComboBox::TComboBox(TControl& parent)
    : TControl(std::make_unique<TComboPeer>(*this, Native(parent))) {}

void TComboBox::SetItemIndex(int index) {
  auto& peer = PeerOf<TComboPeer>(*this);
  peer.Box()->setCurrentIndex(index);
  if (index < 0) peer.Field()->clear();
}

std::string TComboBox::Text() const {
  return FromQString(PeerOf<TComboPeer>(*this).Field()->text());
}

void TComboBox::SetItemHeight(int height) {
  auto& peer = PeerOf<TComboPeer>(*this);
  peer.itemHeight = height;
  for (int i = 0; i < peer.Box()->count(); ++i) {
    peer.Box()->setItemData(i, QSize(0, height), Qt::SizeHintRole);
  }
}

void TComboBox::AddShownItem(std::string_view text) {
  auto& peer = PeerOf<TComboPeer>(*this);
  // Adding the first item would select it; the field keeps what it shows.
  const QString shown = peer.Field()->text();
  peer.Box()->addItem(ToQString(text));
  if (peer.itemHeight > 0) {
    peer.Box()->setItemData(peer.Box()->count() - 1, QSize(0, peer.itemHeight), Qt::SizeHintRole);
  }
  peer.Field()->setText(shown);
}

void TComboBox::ClearShownItems() {
  auto& peer = PeerOf<TComboPeer>(*this);
  const QString shown = peer.Field()->text();
  peer.Box()->clear();
  peer.Field()->setText(shown);
}

// --- TMemo ----------------------------------------------------------------

namespace {

// The text box's widget. Qt 6.4's text control crashes when it is asked
// to paste from a clipboard that holds nothing at all (after a reboot, or
// before anything was copied), however the paste comes: Ctrl+V, Shift+Insert,
// the context menu, the middle button, a drop. A text box holds plain text
// only, so anything without text is nothing to paste.
class TMemoWidget final : public QPlainTextEdit {
 public:
  explicit TMemoWidget(QWidget* parent) : QPlainTextEdit(parent) {}

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return HasText(source) && QPlainTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (HasText(source)) QPlainTextEdit::insertFromMimeData(source);
  }

 private:
  static bool HasText(const QMimeData* source) { return source != nullptr && source->hasText(); }
};

// Lines as the box shows them: the text between line breaks, a break at the
// very end opening no line of its own.
int DocumentLineCount(const QTextDocument& document) {
  const int blocks = document.blockCount();
  return document.lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

}  // namespace

TMemo::TMemo(TControl& parent)
    : TControl(std::make_unique<TPeer>(new TMemoWidget(Native(parent)))) {
  QPlainTextEdit* edit = Native(*this);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->setTabChangesFocus(true);
  SetScrollBars(ssNone);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  QPlainTextEdit* edit = Native(*this);
  edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetTabWidth(int pixels) { Native(*this)->setTabStopDistance(pixels); }

int TMemo::ShownLineCount() const { return DocumentLineCount(*Native(*this)->document()); }

std::string TMemo::ShownLine(int index) const {
  return Native(*this)->document()->findBlockByNumber(index).text().toStdString();
}

std::string TMemo::ShownText() const { return Native(*this)->toPlainText().toStdString(); }

void TMemo::ReplaceShown(const std::string& text) {
  QPlainTextEdit* edit = Native(*this);
  edit->setPlainText(ToQString(text));
  edit->moveCursor(QTextCursor::End);
}

void TMemo::AppendShown(const std::string& text) {
  QPlainTextEdit* edit = Native(*this);
  QTextDocument* document = edit->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  // Text at the end that no line break closes, typed by the user, ends
  // here; the new lines start below it.
  if (document->lastBlock().length() > 1) {
    cursor.insertText(QStringLiteral("\n") + ToQString(text));
  } else {
    cursor.insertText(ToQString(text));
  }
  edit->moveCursor(QTextCursor::End);
}

void TMemo::CaretToStart() { Native(*this)->moveCursor(QTextCursor::Start); }

void TMemo::FlushLater() {
  QMetaObject::invokeMethod(
      Native(*this), [this] { Flush(); }, Qt::QueuedConnection);
}

// --- TButton --------------------------------------------------------------

namespace {

// The button's widget. Qt presses a focused button with Enter only inside
// a dialog box; here Enter and the keypad's Enter click it wherever it
// stands, as Space does. Each press clicks, a held key clicking again with
// the key's repeat.
class TButtonWidget final : public QPushButton {
 public:
  explicit TButtonWidget(QWidget* parent) : QPushButton(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With Shift too, as on Windows; Ctrl+Enter and Alt+Enter are left to
    // the shortcuts.
    const auto held = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (enter && held == Qt::NoModifier) {
      event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

TButton::TButton(TControl& parent)
    : TControl(std::make_unique<TPeer>(new TButtonWidget(Native(parent)))) {
  QObject::connect(Native(*this), &QPushButton::clicked, Native(*this), [this] { Click(); });
}

void TButton::SetCaption(std::string_view caption) { Native(*this)->setText(ToQString(caption)); }

// --- TTabSheet, TPageControl -----------------------------------------------

TTabSheet::TTabSheet(TPageControl& pages, std::string_view caption)
    : TControl(std::make_unique<TPeer>(new QWidget)) {
  Native(pages)->addTab(Native(*this), ToQString(caption));
  pages.sheets_.push_back(this);
}

namespace {

// The tabs of a page control. While they have the focus, the active tab
// shows it with a dotted frame inside its edges, drawn here whatever the
// style would do: a style may draw no focus frame until a key has moved
// the focus, and the tabs have it from the start.
class TTabBar final : public QTabBar {
 public:
  explicit TTabBar(QWidget* parent) : QTabBar(parent) {}

 protected:
  void initStyleOption(QStyleOptionTab* option, int tabIndex) const override {
    QTabBar::initStyleOption(option, tabIndex);
    option->state &= ~QStyle::State_HasFocus;  // the frame is drawn below, once
  }

  void paintEvent(QPaintEvent* event) override {
    QTabBar::paintEvent(event);
    if (!hasFocus() || currentIndex() < 0) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1);
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.drawRect(tabRect(currentIndex()).adjusted(3, 3, -4, -3));
  }

  void focusInEvent(QFocusEvent* event) override {
    QTabBar::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTabBar::focusOutEvent(event);
    update();
  }
};

// The page control. Ctrl+Tab and Ctrl+PgDn bring the next sheet to the
// front, Ctrl+Shift+Tab and Ctrl+PgUp the one before, round at either end,
// wherever the focus is in the window, as a tab control does on Windows;
// a focus left on a sheet gone behind goes to the tabs.
class TPagesWidget final : public QTabWidget {
 public:
  explicit TPagesWidget(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TTabBar(this));
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [key, step] : keys) {
      auto* shortcut = new QShortcut(key, this);
      shortcut->setContext(Qt::WindowShortcut);
      QObject::connect(shortcut, &QShortcut::activated, this, [this, step = step] { Step(step); });
    }
  }

 private:
  void Step(int step) {
    if (count() < 2) return;
    setCurrentIndex(((currentIndex() + step) % count() + count()) % count());
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !focus->isVisible()) tabBar()->setFocus(Qt::TabFocusReason);
  }
};

}  // namespace

TPageControl::TPageControl(TControl& parent)
    : TControl(std::make_unique<TPeer>(new TPagesWidget(Native(parent)))) {}

TTabSheet* TPageControl::ActivePage() const {
  const int index = Native(*this)->currentIndex();
  if (index < 0 || index >= static_cast<int>(sheets_.size())) return nullptr;
  return sheets_[static_cast<std::size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
  Native(*this)->setCurrentWidget(Native(*sheet));
}
