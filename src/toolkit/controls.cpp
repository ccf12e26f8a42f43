#include "toolkit/controls.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "toolkit/dispatch.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : QLabel(parent) { SetAlignment(taLeftJustify); }

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == taRightJustify) horizontal = Qt::AlignRight;
  if (alignment == taCenter) horizontal = Qt::AlignHCenter;
  setAlignment(horizontal | Qt::AlignTop);
}

// --- TEdit ----------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) { setText(ToQString(text)); }

// --- TComboBox ------------------------------------------------------------

// The selector's edit field; it remembers whether the key being handled
// deletes, because deleting the completed part must not complete it again.
class TComboBox::TField final : public QLineEdit {
 public:
  explicit TField(QWidget* parent) : QLineEdit(parent) {}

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

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), field_(new TField(this)) {
  setEditable(true);
  setLineEdit(field_);
  // Completion is ours (see Complete); typed text never becomes an item.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setItemDelegate(new QStyledItemDelegate(this));
  connect(field_, &QLineEdit::textEdited, this, &TComboBox::Complete);
}

int TComboBox::ItemIndex() const {
  const QString shown = field_->text();
  for (int i = 0; i < count(); ++i) {
    if (itemText(i) == shown) return i;
  }
  return -1;
}

void TComboBox::SetItemIndex(int index) {
  setCurrentIndex(index);
  if (index < 0) field_->clear();
}

std::string TComboBox::Text() const { return field_->text().toStdString(); }

void TComboBox::SetItemHeight(int height) {
  itemHeight_ = height;
  for (int i = 0; i < count(); ++i) setItemData(i, QSize(0, height), Qt::SizeHintRole);
}

void TComboBox::Complete(const QString& typed) {
  if (field_->Deleting() || typed.isEmpty()) return;
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if (item.startsWith(typed, Qt::CaseInsensitive)) {
      setCurrentIndex(i);
      field_->setText(item);
      field_->setSelection(static_cast<int>(typed.size()),
                           static_cast<int>(item.size() - typed.size()));
      return;
    }
  }
}

int TComboBox::TItems::Count() { return box_.count(); }

std::string TComboBox::TItems::Strings(int index) {
  if (index < 0 || index >= box_.count()) return {};
  return box_.itemText(index).toStdString();
}

int TComboBox::TItems::Add(std::string_view text) {
  // Adding the first item would select it; the field keeps what it shows.
  const QString shown = box_.field_->text();
  box_.addItem(ToQString(text));
  const int index = box_.count() - 1;
  if (box_.itemHeight_ > 0) {
    box_.setItemData(index, QSize(0, box_.itemHeight_), Qt::SizeHintRole);
  }
  box_.field_->setText(shown);
  return index;
}

void TComboBox::TItems::Clear() {
  const QString shown = box_.field_->text();
  box_.clear();
  box_.field_->setText(shown);
}

// --- TMemo ----------------------------------------------------------------

namespace {

std::vector<TMemo*>& DirtyMemos() {
  static std::vector<TMemo*> memos;
  return memos;
}

// Lines as the box shows them: the text between line breaks, a break at the
// very end opening no line of its own.
int DocumentLineCount(const QTextDocument& document) {
  const int blocks = document.blockCount();
  return document.lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setTabChangesFocus(true);
  SetScrollBars(ssNone);
}

TMemo::~TMemo() { std::erase(DirtyMemos(), this); }

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  DirtyMemos().push_back(this);
  // For lines appended outside any handler; inside one, the dispatch has
  // flushed long before this runs and it finds nothing to do.
  QMetaObject::invokeMethod(
      this, [this] { Flush(); }, Qt::QueuedConnection);
}

void TMemo::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase(DirtyMemos(), this);

  const QString text = QString::fromStdString(pending_);
  if (pendingClear_) {
    setPlainText(text);
  } else {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Text at the end that no line break closes, typed by the user, ends
    // here; the new lines start below it.
    if (document()->lastBlock().length() > 1)
      cursor.insertText(QStringLiteral("\n") + text);
    else
      cursor.insertText(text);
  }
  pending_.clear();
  pendingCount_ = 0;
  pendingClear_ = false;
  // As after typing at the end: the caret below the last line, in view.
  moveCursor(QTextCursor::End);
}

void TMemo::FlushAll() {
  // Flush takes each box off the list.
  while (!DirtyMemos().empty()) DirtyMemos().back()->Flush();
}

int TMemo::TLines::Count() {
  memo_.Flush();
  return DocumentLineCount(*memo_.document());
}

std::string TMemo::TLines::Strings(int index) {
  memo_.Flush();
  if (index < 0 || index >= DocumentLineCount(*memo_.document())) return {};
  return memo_.document()->findBlockByNumber(index).text().toStdString();
}

int TMemo::TLines::Add(std::string_view text) {
  const int shown = memo_.pendingClear_ ? 0 : DocumentLineCount(*memo_.document());
  memo_.pending_.append(text);
  memo_.pending_.push_back('\n');
  ++memo_.pendingCount_;
  memo_.MarkDirty();
  return shown + memo_.pendingCount_ - 1;
}

void TMemo::TLines::Clear() {
  memo_.pending_.clear();
  memo_.pendingCount_ = 0;
  memo_.pendingClear_ = true;
  memo_.MarkDirty();
}

// --- TButton --------------------------------------------------------------

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click() {
  Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}

// --- TPageControl ---------------------------------------------------------

void TPageControl::AddSheet(TTabSheet* sheet, std::string_view caption) {
  addTab(sheet, ToQString(caption));
}

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }
