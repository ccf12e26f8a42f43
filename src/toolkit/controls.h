#pragma once

// The controls the window is made of, in the window's own terms. Each
// control holds a private peer: the platform's own control that draws it,
// made and driven by the backend the program is built with: toolkit/qt/
// (Qt 6 Widgets), toolkit/win32/ (Windows' own controls) or toolkit/web/
// (the page's HTML controls). Handlers receive the control as their
// Sender; nothing here names the platform.
//
// Texts cross this layer as UTF-8 std::string; what the user typed or
// pasted comes back as it stands, so a lone surrogate in it comes back as
// bytes that are no UTF-8, for the program to refuse. Positions, sizes and font
// heights are in the form's pixels, as designed at 96 dots per inch.
//
// An operation is declared here on its control and written once per
// backend, in qt/, win32/ and web/ (controls.cpp and tools.cpp); what it
// does the same on every platform goes in controls.cpp. A new kind of
// control also gets its TControlKind and its case in TForm::Create
// (form.cpp). What a backend writes, for every header, is listed in
// backend.h, and the build holds each backend to that list (contract.cpp).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {};

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TBounds {
  int Left;
  int Top;
  int Width;
  int Height;
};

enum TColor { clBtnFace, clWindow, clWindowText };

enum TFontCharset { DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204 };

struct TFontDescription {
  std::string_view Name{};
  // Negative: the character height in pixels; positive: the cell height.
  int Height = 0;
  bool Bold = false;
  // Glyphs are found by their Unicode value; the charset only records which
  // script the text is in, and every family tried has Cyrillic.
  TFontCharset Charset = DEFAULT_CHARSET;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The platform's control behind a TControl; each backend defines it.
class TPeer;

class TControl : public TComponent {
 public:
  ~TControl() override;
  TControl(const TControl&) = delete;  // the peer is one control on the screen
  TControl& operator=(const TControl&) = delete;

  // The name the form description gives it.
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);
  // Place and size within the parent.
  void SetBounds(const TBounds& bounds);
  void SetFont(const TFontDescription& font);
  // Whether Tab stops here; a control that is no tab stop still takes the
  // focus from a click if it takes any at all.
  void SetTabStop(bool tabStop);
  // A disabled control is shown greyed and takes no input.
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // The name a screen reader says for the control: what a person would
  // call it, the team and the field («Имя атакующего»), where its caption or
  // its label alone does not tell it from another.
  void SetAccessibleName(std::string_view name);

  // For the backend and its tests.
  TPeer& Peer() const { return *peer_; }

 protected:
  explicit TControl(std::unique_ptr<TPeer> peer);

 private:
  std::unique_ptr<TPeer> peer_;
  std::string name_;
};

// A list of texts: the items of a selector, the lines of a text box.
class TStrings {
 public:
  virtual int Count() = 0;
  // The text at `index`; the empty string for an index with no text.
  virtual std::string Strings(int index) = 0;
  // Appends a text at the end; returns its index.
  virtual int Add(std::string_view text) = 0;
  virtual void Clear() = 0;

 protected:
  ~TStrings() = default;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TControl& parent);

  void SetCaption(std::string_view caption);
  void SetAlignment(TAlignment alignment);
  // The field the label stands for: the platform ties the two, so that a
  // screen reader reads the label with the field.
  void SetFocusControl(TControl& control);
};

// A single-line edit field.
class TEdit : public TControl {
 public:
  explicit TEdit(TControl& parent);

  std::string Text() const;
  // Replaces the text; the field shows it from its start.
  void SetText(std::string_view text);
  // A read-only field can still be selected and copied from.
  void SetReadOnly(bool readOnly);
};

// A selector with a fixed list of items and an edit field the user may type
// into. Typed text is never added to the list. ItemIndex is the index of
// the item whose text the field shows, -1 when it shows no item's text (an
// empty field included). Typing the start of an item's text, in either
// case, completes the field to that item, the completed part selected so
// that typing on replaces it; deleting never completes.
class TComboBox : public TControl {
 public:
  explicit TComboBox(TControl& parent);

  int ItemIndex() const;
  // Shows item `index` in the field; -1 empties the field.
  void SetItemIndex(int index);
  // What the field shows.
  std::string Text() const;
  // The height of one item in the drop-down list, in pixels.
  void SetItemHeight(int height);

 private:
  class TItems final : public TStrings {
   public:
    explicit TItems(TComboBox& box) : box_(box) {}
    int Count() override { return static_cast<int>(box_.items_.size()); }
    std::string Strings(int index) override;
    int Add(std::string_view text) override;
    void Clear() override;

   private:
    TComboBox& box_;
  };

  // The build's check that a backend writes all of its side (contract.cpp).
  friend class TToolkitContract;

  // The backend's side of Items: the list shown in the drop-down.
  void AddShownItem(std::string_view text);
  void ClearShownItems();

  std::vector<std::string> items_;
  TItems itemList_{*this};

 public:
  TStrings* const Items = &itemList_;
};

// A multi-line text box with the scroll bars it is given; long lines wrap
// and the user may type into it. Lines->Add puts the line after whatever
// the box holds, typed text included, and ends it with a line break.
//
// Appended lines are held back and reach the box in one edit: the dispatch
// flushes every such box once its handler has finished, a read of Lines
// flushes first, and lines appended outside any handler are flushed when
// the event loop next runs.
class TMemo : public TControl {
 public:
  explicit TMemo(TControl& parent);
  ~TMemo() override;

  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
  void SetScrollBars(TScrollStyle scrollBars);
  // A read-only box can still be selected and copied from.
  void SetReadOnly(bool readOnly);
  // A tab in the text goes on to the next multiple of `pixels` from the
  // box's left edge, so that text after tabs stands in columns whatever
  // the font.
  void SetTabWidth(int pixels);

  // Empties the box, typed text included.
  void Clear() { Lines->Clear(); }
  // The whole text the box shows, lines ended by '\n'.
  std::string Text();

  // Brings the box up to date and shows its first line, the caret before
  // it: for a report, read from its top.
  void ShowStart();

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

  // The build's check that a backend writes all of its side (contract.cpp).
  friend class TToolkitContract;

  void MarkDirty();

  // The backend's side: what the box shows, as lines between line breaks
  // (a break at the very end opens no line of its own).
  int ShownLineCount() const;
  std::string ShownLine(int index) const;
  std::string ShownText() const;
  // Replaces the whole text, or adds to its end (on a line of its own when
  // the text there is not closed by a line break); then the caret goes to
  // the end, in view, as after typing there.
  void ReplaceShown(const std::string& text);
  void AppendShown(const std::string& text);
  void CaretToStart();
  // Has the event loop call Flush once it next runs.
  void FlushLater();

  TLines lines_{*this};
  std::string pending_;  // lines held back, each followed by '\n'
  int pendingCount_ = 0;
  bool pendingClear_ = false;
  bool dirty_ = false;

 public:
  TStrings* const Lines = &lines_;
};

// A push button. Space, Enter and the keypad's Enter click it when it has
// the focus.
class TButton : public TControl {
 public:
  explicit TButton(TControl& parent);

  void SetCaption(std::string_view caption);
  // As a click of the user's: runs OnClick through the dispatch.
  void Click();

  TNotifyEvent OnClick;
};

// A bar that shows how far a piece of work has come: Position from 0 to
// Max, 0 to 100 at first. A position outside that range leaves the bar as it
// is; a Max below the position brings the position down to it, and a
// negative Max is taken as 0.
class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TControl& parent);

  void SetMax(int max);
  int Max() const;
  void SetPosition(int position);
  int Position() const;
};

// A colour given by its red, green and blue parts, for drawing.
struct TRgb {
  unsigned char Red = 0;
  unsigned char Green = 0;
  unsigned char Blue = 0;

  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// What a paint box draws on while it paints, in the box's pixels from its
// top left corner. The same calls draw the same picture on every backend.
// Texts are drawn in the paint box's font.
class TCanvas {
 public:
  // Fills the rectangle with the colour, no outline.
  virtual void FillRect(const TBounds& rect, TRgb color) = 0;
  // The outline of the rectangle, one pixel wide, inside it.
  virtual void FrameRect(const TBounds& rect, TRgb color) = 0;
  // A line one pixel wide from (x1, y1) to (x2, y2), both ends drawn.
  virtual void Line(int x1, int y1, int x2, int y2, TRgb color) = 0;
  // One line of text with its top left corner at (x, y), on no background.
  virtual void TextOut(int x, int y, std::string_view text, TRgb color) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight() = 0;
  // The platform's colour for the role, as the user's theme has it now
  // (a dark palette, a high-contrast scheme, the page's colour scheme).
  virtual TRgb SystemColor(TColor color) = 0;

 protected:
  ~TCanvas() = default;
};

// A control the program draws itself: OnPaint draws the whole picture on
// the canvas whenever the platform asks, and after Invalidate.
class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TControl& parent);

  int Width() const;
  int Height() const;
  // Has the box painted afresh soon.
  void Invalidate();
  // Paints the box into a picture, as the screen would show it, and saves
  // it as a PNG file; false when it cannot be written. For pictures of
  // the window.
  bool SaveImage(const std::string& path) const;

  std::function<void(TPaintBox* Sender, TCanvas& Canvas)> OnPaint;
};

class TPageControl;

// One page of a page control; the controls on it take it as their parent.
class TTabSheet : public TControl {
 public:
  TTabSheet(TPageControl& pages, std::string_view caption);
};

// Tab sheets, one shown at a time.
class TPageControl : public TControl {
 public:
  explicit TPageControl(TControl& parent);

  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* sheet);

 private:
  friend class TTabSheet;
  std::vector<TTabSheet*> sheets_;
};
