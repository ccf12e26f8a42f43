// The controls as the page's own HTML controls: each peer is the element
// that shows the control, placed at the form's pixels within its parent.

#include <emscripten/eventloop.h>

#include <algorithm>

#include "toolkit/backend.h"
#include "toolkit/controls.h"
#include "toolkit/web/native.h"

namespace {

template <class TPeerClass>
TPeerClass& PeerOf(const TControl& control) {
  return static_cast<TPeerClass&>(control.Peer());
}

// A control's element, made inside the parent's inside, with the class
// the page's style sheet lays it out by.
val MakeControl(std::string_view tag, std::string_view cssClass, const TControl& parent) {
  val element = MakeElement(tag, NativeInside(parent));
  element.set("className", ToJs(cssClass));
  element.set("id", ToJs(NewElementId()));
  return element;
}

std::string Pixels(int value) { return std::to_string(value) + "px"; }

}  // namespace

// --- TControl -------------------------------------------------------------

TControl::TControl(std::unique_ptr<TPeer> peer) : peer_(std::move(peer)) {}

TControl::~TControl() { ForgetUserAction(this); }

void TControl::SetName(std::string_view name) {
  name_ = name;
  Native(*this)["dataset"].set("name", ToJs(name));
}

void TControl::SetBounds(const TBounds& bounds) {
  val style = Native(*this)["style"];
  style.set("left", Pixels(bounds.Left));
  style.set("top", Pixels(bounds.Top));
  style.set("width", Pixels(bounds.Width));
  style.set("height", Pixels(bounds.Height));
  // The width it may grow to where the window is laid out for the screen.
  style.call<void>("setProperty", val("--tk-width"), ToJs(Pixels(bounds.Width)));
}

void TControl::SetFont(const TFontDescription& font) {
  val style = Native(*this)["style"];
  // The form's family where the machine has it, else one of close widths.
  style.set("fontFamily",
            ToJs("\"" + std::string(font.Name) + "\", \"Liberation Sans\", Arial, sans-serif"));
  const std::string size = Pixels(std::max(1, font.Height < 0 ? -font.Height : font.Height));
  style.set("fontSize", ToJs(size));
  // The designed size, which text laid out for a phone never goes below.
  style.call<void>("setProperty", val("--tk-font"), ToJs(size));
  style.set("fontWeight", font.Bold ? "bold" : "normal");
}

void TControl::SetTabStop(bool tabStop) {
  if (!tabStop) Native(*this).set("tabIndex", -1);
}

void TControl::SetAccessibleName(std::string_view name) {
  Native(*this).call<void>("setAttribute", val("aria-label"), ToJs(name));
}

// --- TLabel ---------------------------------------------------------------

TLabel::TLabel(TControl& parent)
    : TControl(std::make_unique<TPeer>(MakeControl("label", "tk-label", parent))) {
  SetAlignment(taLeftJustify);
}

void TLabel::SetCaption(std::string_view caption) {
  Native(*this).set("textContent", ToJs(caption));
}

void TLabel::SetFocusControl(TControl& control) {
  Native(*this).set("htmlFor", Native(control)["id"]);
}

void TLabel::SetAlignment(TAlignment alignment) {
  const char* align = "left";
  if (alignment == taRightJustify) align = "right";
  if (alignment == taCenter) align = "center";
  Native(*this)["style"].set("textAlign", align);
}

// --- TEdit ----------------------------------------------------------------

namespace {

val MakeField(std::string_view cssClass, const TControl& parent) {
  val field = MakeControl("input", cssClass, parent);
  field.set("type", "text");
  field.set("autocomplete", "off");
  field.set("spellcheck", false);
  return field;
}

}  // namespace

TEdit::TEdit(TControl& parent) : TControl(std::make_unique<TPeer>(MakeField("tk-edit", parent))) {}

std::string TEdit::Text() const { return FromJs(Native(*this)["value"]); }

void TEdit::SetText(std::string_view text) {
  val field = Native(*this);
  field.set("value", ToJs(text));
  field.call<void>("setSelectionRange", 0, 0);
  field.set("scrollLeft", 0);
}

// --- TComboBox ------------------------------------------------------------

namespace {

// The selector: a text field with its list of items as the field's
// drop-down. Completion is ours (Complete), the same as on the desktop.
class TComboPeer final : public TPeer {
 public:
  TComboPeer(const TComboBox& control, const TControl& parent)
      : TPeer(MakeField("tk-combo", parent)), control_(control) {
    list_ = MakeElement("datalist", NativeInside(parent));
    const std::string listId = NewElementId();
    list_.set("id", ToJs(listId));
    Element().call<void>("setAttribute", val("list"), ToJs(listId));
    Keep(Listen(Element(), "input", [this](val event) { Complete(event); }));
  }
  ~TComboPeer() override { list_.call<void>("remove"); }

  void Add(std::string_view text) {
    val option = MakeElement("option", list_);
    option.set("value", ToJs(text));
    items_.push_back(ToJs(text));
  }
  void Clear() {
    list_.set("textContent", "");
    items_.clear();
  }
  const std::vector<val>& Items() const { return items_; }

 private:
  // Typing the start of an item's text, in either case, completes the
  // field to it with the completed part selected; deleting never does.
  void Complete(const val& event) {
    const val kind = event["inputType"];
    if (kind.isString() && !kind.as<std::string>().starts_with("insert")) return;
    val field = Element();
    const val typed = field["value"];
    const int index = CompletedItem(control_, FromJs(typed));
    if (index < 0) return;
    const val& item = items_[static_cast<std::size_t>(index)];
    field.set("value", item);
    field.call<void>("setSelectionRange", typed["length"], item["length"]);
  }

  const TComboBox& control_;
  val list_ = val::undefined();
  std::vector<val> items_;
};

}  // namespace

TComboBox::TComboBox(TControl& parent) : TControl(std::make_unique<TComboPeer>(*this, parent)) {}

void TComboBox::SetItemIndex(int index) {
  const auto& items = PeerOf<TComboPeer>(*this).Items();
  const bool shown = index >= 0 && index < static_cast<int>(items.size());
  Native(*this).set("value", shown ? items[static_cast<std::size_t>(index)] : val(""));
}

std::string TComboBox::Text() const { return FromJs(Native(*this)["value"]); }

// The page's drop-down sets its own item height.
void TComboBox::SetItemHeight(int /*height*/) {}

void TComboBox::AddShownItem(std::string_view text) { PeerOf<TComboPeer>(*this).Add(text); }

void TComboBox::ClearShownItems() { PeerOf<TComboPeer>(*this).Clear(); }

// --- TMemo ----------------------------------------------------------------

TMemo::TMemo(TControl& parent)
    : TControl(std::make_unique<TPeer>(MakeControl("textarea", "tk-memo", parent))) {
  Native(*this).set("spellcheck", false);
  SetScrollBars(ssNone);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  val style = Native(*this)["style"];
  style.set("overflowY", vertical ? "scroll" : "hidden");
  style.set("overflowX", horizontal ? "scroll" : "hidden");
}

namespace {

// Lines as the box shows them: the text between line breaks, a break at
// the very end opening no line of its own.
std::vector<std::string_view> ShownLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void CaretToEnd(val box) {
  const val length = box["value"]["length"];
  box.call<void>("setSelectionRange", length, length);
  box.set("scrollTop", box["scrollHeight"]);
}

}  // namespace

int TMemo::ShownLineCount() const { return static_cast<int>(ShownLines(ShownText()).size()); }

std::string TMemo::ShownLine(int index) const {
  const std::string text = ShownText();
  const auto lines = ShownLines(text);
  if (index < 0 || index >= static_cast<int>(lines.size())) return {};
  return std::string(lines[static_cast<std::size_t>(index)]);
}

std::string TMemo::ShownText() const { return FromJs(Native(*this)["value"]); }

void TMemo::ReplaceShown(const std::string& text) {
  Native(*this).set("value", ToJs(text));
  CaretToEnd(Native(*this));
}

void TMemo::AppendShown(const std::string& text) {
  val box = Native(*this);
  const std::string shown = ShownText();
  // A last line that no line break closes, typed by the user, ends here;
  // the new lines start below it.
  const bool open = !shown.empty() && shown.back() != '\n';
  box.set("value", box["value"].call<val>("concat", ToJs(open ? "\n" + text : text)));
  CaretToEnd(box);
}

void TMemo::CaretToStart() {
  val box = Native(*this);
  box.call<void>("setSelectionRange", 0, 0);
  box.set("scrollTop", 0);
}

// --- TButton --------------------------------------------------------------

TButton::TButton(TControl& parent)
    : TControl(std::make_unique<TPeer>(MakeControl("button", "tk-button", parent))) {
  Native(*this).set("type", "button");
  // The page's button clicks on Space, Enter and the keypad's Enter; with
  // Ctrl or Alt held, Enter is left to the shortcuts, as on the desktop.
  Peer().Keep(Listen(Native(*this), "keydown", [](val event) {
    if (event["key"].as<std::string>() != "Enter") return;
    if (event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() || event["metaKey"].as<bool>()) {
      event.call<void>("preventDefault");
    }
  }));
  Peer().Keep(Listen(Native(*this), "click", [this](val) {
    SetUserAction(this, [this] { Click(); });
    Click();
  }));
}

void TButton::SetCaption(std::string_view caption) {
  Native(*this).set("textContent", ToJs(caption));
}

// --- TTabSheet, TPageControl -----------------------------------------------

namespace {

// The page control: a strip of tabs above the sheets, one sheet shown.
// Tab reaches the active tab only, where the page control stands in the
// window's order; the arrow keys move between the tabs, as the page's tab
// strips do.
class TPagesPeer final : public TPeer {
 public:
  explicit TPagesPeer(const TControl& parent) : TPeer(MakeControl("div", "tk-pages", parent)) {
    strip_ = MakeElement("div", Element());
    strip_.set("className", "tk-tabs");
    strip_.call<void>("setAttribute", val("role"), val("tablist"));
    Keep(Listen(strip_, "keydown", [this](val event) { Key(event); }));
  }

  val AddSheet(std::string_view caption) {
    val tab = MakeElement("button", strip_);
    tab.set("type", "button");
    tab.set("className", "tk-tab");
    tab.set("id", ToJs(NewElementId()));
    tab.call<void>("setAttribute", val("role"), val("tab"));
    tab.set("textContent", ToJs(caption));
    val sheet = MakeElement("div", Element());
    sheet.set("className", "tk-sheet");
    sheet.set("id", ToJs(NewElementId()));
    sheet.call<void>("setAttribute", val("role"), val("tabpanel"));
    sheet.call<void>("setAttribute", val("aria-labelledby"), tab["id"]);
    tab.call<void>("setAttribute", val("aria-controls"), sheet["id"]);
    const int index = static_cast<int>(tabs_.size());
    tabs_.push_back(tab);
    sheets_.push_back(sheet);
    Keep(Listen(tab, "click", [this, index](val) { Activate(index); }));
    Activate(active_ < 0 ? 0 : active_);
    return sheet;
  }

  int Active() const { return active_; }
  void Activate(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    active_ = index;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
      const bool on = static_cast<int>(i) == index;
      tabs_[i].call<void>("setAttribute", val("aria-selected"), val(on ? "true" : "false"));
      tabs_[i].set("tabIndex", on ? 0 : -1);
      sheets_[i].set("hidden", !on);
    }
  }

 private:
  void Key(const val& event) {
    const std::string key = event["key"].as<std::string>();
    const int count = static_cast<int>(tabs_.size());
    int next = -1;
    if (key == "ArrowRight") next = (active_ + 1) % count;
    if (key == "ArrowLeft") next = (active_ + count - 1) % count;
    if (key == "Home") next = 0;
    if (key == "End") next = count - 1;
    if (next < 0 || count == 0) return;
    event.call<void>("preventDefault");
    Activate(next);
    tabs_[static_cast<std::size_t>(next)].call<void>("focus");
  }

  val strip_ = val::undefined();
  std::vector<val> tabs_;
  std::vector<val> sheets_;
  int active_ = -1;
};

// A sheet's element lives in its page control; the peer leaves it there
// until the sheet goes.
class TSheetPeer final : public TPeer {
 public:
  explicit TSheetPeer(val sheet) : TPeer(std::move(sheet)) {}
};

}  // namespace

TTabSheet::TTabSheet(TPageControl& pages, std::string_view caption)
    : TControl(std::make_unique<TSheetPeer>(PeerOf<TPagesPeer>(pages).AddSheet(caption))) {
  pages.sheets_.push_back(this);
}

TPageControl::TPageControl(TControl& parent) : TControl(std::make_unique<TPagesPeer>(parent)) {}

TTabSheet* TPageControl::ActivePage() const {
  const int index = PeerOf<TPagesPeer>(*this).Active();
  if (index < 0 || index >= static_cast<int>(sheets_.size())) return nullptr;
  return sheets_[static_cast<std::size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
  const auto found = std::find(sheets_.begin(), sheets_.end(), sheet);
  if (found != sheets_.end()) {
    PeerOf<TPagesPeer>(*this).Activate(static_cast<int>(found - sheets_.begin()));
  }
}

// Lines appended outside any handler reach their boxes once the page's
// event loop next runs; one pass flushes every box.
void TMemo::FlushLater() {
  static bool scheduled = false;
  if (scheduled) return;
  scheduled = true;
  emscripten_set_timeout(
      [](void*) {
        scheduled = false;
        TMemo::FlushAll();
      },
      0, nullptr);
}
