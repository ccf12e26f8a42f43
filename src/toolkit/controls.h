#pragma once

// The controls the window is made of. Each is the Qt widget that draws it
// and a TControl, so that tests drive the real widget and handlers receive
// the control as their Sender.
//
// Texts cross this layer as UTF-8 std::string.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {};

class TControl : public TComponent {};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A list of texts: the items of a selector, the lines of a text box.
class TStrings {
 public:
  virtual int Count() = 0;
  // The text at `index`; the empty string for an index with no text.
  virtual std::string Strings(int index) = 0;
  // Appends a text at the end; returns its index.
  virtual int Add(std::string_view text) = 0;
  void Append(std::string_view text) { Add(text); }
  virtual void Clear() = 0;

 protected:
  ~TStrings() = default;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public QLabel, public TControl {
 public:
  explicit TLabel(QWidget* parent = nullptr);

  void SetAlignment(TAlignment alignment);
};

// A single-line edit field.
class TEdit : public QLineEdit, public TControl {
 public:
  explicit TEdit(QWidget* parent = nullptr);

  std::string Text() const;
  void SetText(std::string_view text);
};

// A selector with a fixed list of items and an edit field the user may type
// into. Typed text is never added to the list. ItemIndex is the index of
// the item whose text the field shows, -1 when it shows no item's text (an
// empty field included). Typing the start of an item's text, in either
// case, completes the field to that item, the completed part selected so
// that typing on replaces it; deleting never completes.
class TComboBox : public QComboBox, public TControl {
 public:
  explicit TComboBox(QWidget* parent = nullptr);

  int ItemIndex() const;
  // Shows item `index` in the field; -1 empties the field.
  void SetItemIndex(int index);
  std::string Text() const;
  // The height of one item in the drop-down list, in pixels.
  void SetItemHeight(int height);

 private:
  class TItems final : public TStrings {
   public:
    explicit TItems(TComboBox& box) : box_(box) {}
    int Count() override;
    std::string Strings(int index) override;
    int Add(std::string_view text) override;
    void Clear() override;

   private:
    TComboBox& box_;
  };

  class TField;

  void Complete(const QString& typed);

  TItems items_{*this};
  TField* field_;
  int itemHeight_ = 0;

 public:
  TStrings* const Items = &items_;
};

// A multi-line text box with the scroll bars it is given; long lines wrap
// and the user may type into it. Lines->Add puts the line after whatever the box holds,
// typed text included, and ends it with a line break.
//
// Appended lines are held back and reach the box in one edit: the dispatch
// flushes every such box once its handler has finished, a read of Lines
// flushes first, and lines appended outside any handler are flushed when
// the event loop next runs.
class TMemo : public QPlainTextEdit, public TControl {
 public:
  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
  void SetScrollBars(TScrollStyle scrollBars);

  // Empties the box, typed text included.
  void Clear() { Lines->Clear(); }

  // Brings the box up to date with the lines appended since the last flush.
  void Flush();
  // Flushes every box with lines held back.
  static void FlushAll();

 private:
  class TLines final : public TStrings {
   public:
    explicit TLines(TMemo& memo) : memo_(memo) {}
    int Count() override;
    std::string Strings(int index) override;
    int Add(std::string_view text) override;
    void Clear() override;

   private:
    TMemo& memo_;
  };

  void MarkDirty();

  TLines lines_{*this};
  std::string pending_;  // lines held back, each followed by '\n'
  int pendingCount_ = 0;
  bool pendingClear_ = false;
  bool dirty_ = false;

 public:
  TStrings* const Lines = &lines_;
};

class TButton : public QPushButton, public TControl {
 public:
  explicit TButton(QWidget* parent = nullptr);

  // As a click of the user's: runs OnClick through the dispatch.
  void Click();

  TNotifyEvent OnClick;
};

class TTabSheet : public QWidget, public TControl {
 public:
  explicit TTabSheet(QWidget* parent = nullptr) : QWidget(parent) {}
};

// Tab sheets, one shown at a time.
class TPageControl : public QTabWidget, public TControl {
 public:
  explicit TPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}

  void AddSheet(TTabSheet* sheet, std::string_view caption);
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* sheet) { setCurrentWidget(sheet); }
};
