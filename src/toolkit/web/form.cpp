// The window in the page. The first window stands in the page itself: its
// caption is the page's title, its menu bar above its client area. A
// window owned by another is a dialog in the page, with its caption as its
// heading and a button that closes it as the user's closing does.

#include "toolkit/form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/dispatch.h"
#include "toolkit/web/native.h"

namespace {

TFormPeer& FormPeer(const TForm& form) { return static_cast<TFormPeer&>(form.Peer()); }

// The main window is the page's main part, named by its caption, under a
// banner that holds the caption and the menu bar, the page's navigation;
// a secondary window is a dialog named by its caption.
std::unique_ptr<TFormPeer> MakeFormPeer(TComponent* owner) {
  const bool secondary = dynamic_cast<TForm*>(owner) != nullptr;
  val body = Document()["body"];
  val frame = MakeElement(secondary ? "dialog" : "div", body);
  frame.set("className", secondary ? "tk-window tk-dialog" : "tk-window tk-main");
  frame.set("hidden", true);
  val banner = secondary ? frame : MakeElement("header", frame);
  if (!secondary) banner.set("className", "tk-banner");
  val title = MakeElement(secondary ? "h2" : "h1", banner);
  title.set("className", secondary ? "tk-title" : "tk-title tk-hidden");
  title.set("id", ToJs(NewElementId()));
  val menuPlace = banner;
  if (!secondary) {
    menuPlace = MakeElement("nav", banner);
    menuPlace.call<void>("setAttribute", val("aria-label"), ToJs("Меню"));
    menuPlace.set("hidden", true);
  }
  val menuBar = MakeElement("div", menuPlace);
  menuBar.set("className", "tk-menubar");
  menuBar.call<void>("setAttribute", val("role"), val("menubar"));
  menuBar.set("hidden", true);
  val client = MakeElement(secondary ? "div" : "main", frame);
  client.set("className", "tk-client");
  (secondary ? frame : client).call<void>("setAttribute", val("aria-labelledby"), title["id"]);
  return std::make_unique<TFormPeer>(frame, title, menuBar, client, secondary);
}

// --- Fitting the screen ---------------------------------------------------
//
// A window stands at its designed size where the screen is as wide as it
// is. On a narrower screen, and on a touch screen, the same controls are
// laid out for the screen's width instead (page.css, .tk-narrow): each
// parent's controls in columns, one below the other where the screen is
// narrow and side by side where it is wide, with text that reads on a
// phone and targets a finger hits. Nothing is ever drawn smaller than
// designed, so that the browser's zoom enlarges the window as it does any
// page, which then reflows or scrolls.

void PlaceInView(val frame, double left, double top, bool whole);

bool IsSet(const val& value) { return !value.isUndefined() && !value.isNull(); }

// The width of the screen the page is shown on, in the page's pixels, the
// page's own scroll bar included (it comes and goes with the page's
// height). A phone's browser widens its layout to content wider than the
// screen, and innerWidth then reads the content's width; the visual
// viewport, at the scale it is zoomed to, keeps the screen's.
double ScreenWidth() {
  const double width = val::global("innerWidth").as<double>();
  const val view = val::global("visualViewport");
  if (!IsSet(view)) return width;
  const double bar = width - Document()["documentElement"]["clientWidth"].as<double>();
  return std::min(width, view["width"].as<double>() * view["scale"].as<double>() + bar);
}

bool TouchScreen() {
  return val::global("matchMedia")(val("(pointer: coarse)"))["matches"].as<bool>();
}

// The part of the page the user sees, which a phone's keyboard shortens:
// a window laid out for the screen stands in it whole (page.css).
void NoteVisibleView() {
  val root = Document()["documentElement"]["style"];
  const val view = val::global("visualViewport");
  if (!IsSet(view) || std::abs(view["scale"].as<double>() - 1) > 0.01) {
    root.call<void>("removeProperty", val("--tk-view-top"));
    root.call<void>("removeProperty", val("--tk-view-height"));
    return;
  }
  root.call<void>("setProperty", val("--tk-view-top"),
                  ToJs(std::to_string(view["offsetTop"].as<double>()) + "px"));
  root.call<void>("setProperty", val("--tk-view-height"),
                  ToJs(std::to_string(view["height"].as<double>()) + "px"));
}

// A control as it was designed to stand in its parent.
struct TDesigned {
  val Element = val::undefined();
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

double StylePixels(const val& style, const char* side) {
  return std::atof(style[side].as<std::string>().c_str());
}

// The controls placed in the container, at their designed bounds; the
// container's other children (a selector's list, a tab strip) have none.
std::vector<TDesigned> DesignedControls(const val& container) {
  std::vector<TDesigned> controls;
  const val children = container["children"];
  for (int i = 0; i < children["length"].as<int>(); ++i) {
    val child = children[i];
    const val style = child["style"];
    if (style["left"].as<std::string>().empty()) continue;
    const double left = StylePixels(style, "left");
    const double top = StylePixels(style, "top");
    controls.push_back(
        {child, left, top, left + StylePixels(style, "width"), top + StylePixels(style, "height")});
  }
  return controls;
}

// Whether the label names the control, the one it stands over or beside.
bool Names(const TDesigned& label, const TDesigned& control) {
  const val target = label.Element["htmlFor"];
  return target.isString() && !target.as<std::string>().empty() &&
         control.Element["id"].as<std::string>() == target.as<std::string>();
}

// The controls split into columns at the vertical gaps that no control
// spans, from the left; each column read by its rows (controls whose
// heights overlap), each row from the left; and a label put just before
// the control it names.
std::vector<std::vector<TDesigned>> ReadingOrder(std::vector<TDesigned> controls) {
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TDesigned& a, const TDesigned& b) { return a.Left < b.Left; });
  std::vector<std::vector<TDesigned>> columns;
  double right = 0;
  for (const TDesigned& control : controls) {
    if (columns.empty() || control.Left >= right) {
      columns.emplace_back();
      right = control.Right;
    }
    right = std::max(right, control.Right);
    columns.back().push_back(control);
  }
  for (auto& column : columns) {
    std::stable_sort(column.begin(), column.end(),
                     [](const TDesigned& a, const TDesigned& b) { return a.Top < b.Top; });
    for (std::size_t row = 0; row < column.size();) {
      std::size_t end = row + 1;
      double bottom = column[row].Bottom;
      while (end < column.size() && column[end].Top < bottom) {
        bottom = std::max(bottom, column[end].Bottom);
        ++end;
      }
      std::stable_sort(column.begin() + static_cast<std::ptrdiff_t>(row),
                       column.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const TDesigned& a, const TDesigned& b) {
                         return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
                       });
      row = end;
    }
    std::vector<TDesigned> read;
    std::vector<TDesigned> labels;
    for (const TDesigned& control : column) {
      const bool names = std::any_of(column.begin(), column.end(),
                                     [&](const TDesigned& other) { return Names(control, other); });
      (names ? labels : read).push_back(control);
    }
    for (const TDesigned& label : labels) {
      const auto named = std::find_if(read.begin(), read.end(), [&](const TDesigned& control) {
        return Names(label, control);
      });
      read.insert(named, label);
    }
    column = std::move(read);
  }
  return columns;
}

// Gives each control of the window its place in the layout for the
// screen: its column, and its place in the order the columns are read.
// The controls' order in the page, and so the order Tab takes, stays.
void ArrangeForScreen(const val& frame) {
  const val containers = frame.call<val>("querySelectorAll", val(".tk-client, .tk-sheet"));
  for (int i = 0; i < containers["length"].as<int>(); ++i) {
    val container = containers[i];
    const auto columns = ReadingOrder(DesignedControls(container));
    container["style"].call<void>("setProperty", val("--tk-columns"),
                                  ToJs(std::to_string(std::max<std::size_t>(1, columns.size()))));
    // A page whose one column holds a log gives the log what the others
    // leave of its height (page.css): its rows, in the order read.
    const bool fill = container["classList"].call<bool>("contains", val("tk-sheet")) &&
                      columns.size() == 1 &&
                      std::any_of(columns[0].begin(), columns[0].end(), [](const TDesigned& c) {
                        return c.Element["classList"].call<bool>("contains", val("tk-memo"));
                      });
    container["classList"].call<void>("toggle", val("tk-fill"), val(fill));
    if (fill) {
      std::string rows;
      for (const TDesigned& control : columns[0]) {
        if (control.Element["hidden"].as<bool>()) continue;
        const bool log = control.Element["classList"].call<bool>("contains", val("tk-memo"));
        rows += log ? "minmax(132px, 1fr) " : "max-content ";
      }
      container["style"].call<void>("setProperty", val("--tk-rows"), ToJs(rows));
    }
    int order = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
      for (std::size_t at = 0; at < columns[column].size(); ++at) {
        const val element = columns[column][at].Element;
        val style = element["style"];
        style.set("order", ++order);
        style.call<void>("setProperty", val("--tk-column"), ToJs(std::to_string(column + 1)));
        element["classList"].call<void>("toggle", val("tk-column-start"),
                                        val(column > 0 && at == 0));
      }
    }
  }
}

void FitToView(val frame, bool secondary) {
  NoteVisibleView();
  if (frame["hidden"].as<bool>()) return;
  val classes = frame["classList"];
  // The designed size, measured once, when the window first stands at it.
  val dataset = frame["dataset"];
  if (dataset["designedWidth"].isUndefined()) {
    classes.call<void>("remove", val("tk-narrow"), val("tk-wide"), val("tk-tall"));
    dataset.set("designedWidth", frame["offsetWidth"]);
    dataset.set("designedHeight", frame["offsetHeight"]);
  }
  const double width = std::atof(dataset["designedWidth"].as<std::string>().c_str());
  // The main window keeps the page's margin on either side, a secondary
  // one as much (page.css).
  const double room = ScreenWidth() - 16;
  const bool narrow = width > room || TouchScreen();
  if (narrow) ArrangeForScreen(frame);
  classes.call<void>("toggle", val("tk-narrow"), val(narrow));
  classes.call<void>("toggle", val("tk-wide"), val(narrow && width <= room));
  if (!secondary) {
    // The tab strips stand below the menu bar, both kept in sight.
    const val bar = frame.call<val>("querySelector", val(".tk-menubar"));
    frame["style"].call<void>("setProperty", val("--tk-bar-height"),
                              ToJs(std::to_string(bar["offsetHeight"].as<int>()) + "px"));
  }
  if (!secondary || narrow) return;
  // A secondary window taller than the view below its margin (page.css)
  // scrolls what is below its title bar, as wide as designed beside its
  // scroll bar.
  const double height = std::atof(dataset["designedHeight"].as<std::string>().c_str());
  const bool tall = height + 56 > val::global("innerHeight").as<double>();
  classes.call<void>("toggle", val("tk-tall"), val(tall));
  if (tall) {
    val client = frame.call<val>("querySelector", val(".tk-client"));
    const int bar = client["offsetWidth"].as<int>() - client["clientWidth"].as<int>();
    client["style"].call<void>("setProperty", val("--tk-scroll-bar"),
                               ToJs(std::to_string(bar) + "px"));
  }
  if (!dataset["moved"].isUndefined()) {
    const val before = frame.call<val>("getBoundingClientRect");
    PlaceInView(frame, before["left"].as<double>(), before["top"].as<double>(), true);
  }
}

// Puts the window's top left corner at that point of the view, moved as
// little as it takes for its title bar to stay in the view, whole from top
// to bottom and at least a grip's width of it from side to side: a window
// may be moved partly out of the view, as a desktop's may, so that on a
// small screen it can be moved off what it covers, and it is always
// dragged back by its title. When the view changes, a window moved is
// brought back whole into the new view, as far as it fits.
void PlaceInView(val frame, double left, double top, bool whole) {
  const val rect = frame.call<val>("getBoundingClientRect");
  const double width = rect["width"].as<double>();
  const double grip = whole ? width : std::min(width, 64.0);
  const double title = frame.call<val>("querySelector", val(".tk-title"))
                           .call<val>("getBoundingClientRect")["height"]
                           .as<double>();
  left = std::clamp(left, grip - width,
                    std::max(grip - width, val::global("innerWidth").as<double>() - grip));
  const double bottom = whole ? rect["height"].as<double>() : title;
  top = std::clamp(top, 0.0, std::max(0.0, val::global("innerHeight").as<double>() - bottom));
  val style = frame["style"];
  style.set("margin", "0");
  style.set("right", "auto");
  style.set("left", ToJs(std::to_string(left) + "px"));
  style.set("top", ToJs(std::to_string(top) + "px"));
  frame["dataset"].set("moved", "1");
}

// The secondary window last clicked, or last shown, stands in front of
// the others; all of them stand above the main window, and below its open
// menus and the modal message boxes.
void Raise(const val& frame) {
  const val shown = val::global("Array").call<val>(
      "from", Document().call<val>("querySelectorAll", val("dialog.tk-dialog")));
  std::vector<std::pair<int, val>> order;
  for (int i = 0; i < shown["length"].as<int>(); ++i) {
    val other = shown[i];
    if (other.strictlyEquals(frame)) continue;
    order.emplace_back(std::atoi(other["style"]["zIndex"].as<std::string>().c_str()), other);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  order.emplace_back(0, frame);
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i].second["style"].set("zIndex", ToJs(std::to_string(5 + i)));
  }
}

// A secondary window is moved by its title bar, by the mouse or a finger.
class TMover {
 public:
  static void Attach(TFormPeer& peer) {
    const auto mover = std::make_shared<TMover>(peer.Frame());
    val title = peer.Title();
    peer.Keep(Listen(peer.Frame(), "pointerdown", [frame = peer.Frame()](val) { Raise(frame); }));
    peer.Keep(Listen(title, "pointerdown", [mover](val event) { mover->Start(event); }));
    peer.Keep(Listen(title, "pointermove", [mover](val event) { mover->Move(event); }));
    peer.Keep(Listen(title, "pointerup", [mover](val) { mover->pointer_ = -1; }));
    peer.Keep(Listen(title, "pointercancel", [mover](val) { mover->pointer_ = -1; }));
  }

  explicit TMover(val frame) : frame_(std::move(frame)) {}

 private:
  void Start(val& event) {
    // A window laid out for the screen stands where it is.
    if (event["button"].as<int>() != 0 ||
        frame_["classList"].call<bool>("contains", val("tk-narrow"))) {
      return;
    }
    event.call<void>("preventDefault");
    pointer_ = event["pointerId"].as<int>();
    event["currentTarget"].call<void>("setPointerCapture", event["pointerId"]);
    const val rect = frame_.call<val>("getBoundingClientRect");
    fromX_ = event["clientX"].as<double>() - rect["left"].as<double>();
    fromY_ = event["clientY"].as<double>() - rect["top"].as<double>();
  }

  void Move(const val& event) {
    if (pointer_ < 0 || event["pointerId"].as<int>() != pointer_) return;
    PlaceInView(frame_, event["clientX"].as<double>() - fromX_,
                event["clientY"].as<double>() - fromY_, false);
  }

  val frame_;
  int pointer_ = -1;
  double fromX_ = 0;
  double fromY_ = 0;
};

// Files dropped anywhere on the page go to the main window, which shows
// where they go while they are dragged: a file dropped beside it would
// otherwise take the browser away from the page to show the file. Text
// dragged into a field is the field's, as on any page; anything else
// dropped reaches the window as a drop of no file, which it refuses. While
// a message box waits for its OK, nothing is taken.
class TDropTarget : public std::enable_shared_from_this<TDropTarget> {
 public:
  // Listens for as long as the window's peer does.
  static void Attach(TForm& form, TFormPeer& peer, TDropFilesMethod method, std::string_view hint) {
    const auto target = std::make_shared<TDropTarget>(form, peer.Frame(), method, hint);
    const val page = Document();
    peer.Keep(Listen(page, "dragenter", [target](val event) { target->Over(event, true); }));
    peer.Keep(Listen(page, "dragover", [target](val event) { target->Over(event, false); }));
    peer.Keep(Listen(page, "dragleave", [target](val event) { target->Leave(event); }));
    peer.Keep(Listen(page, "drop", [target](val event) { target->Drop(event); }));
  }

  TDropTarget(TForm& form, val frame, TDropFilesMethod method, std::string_view hint)
      : form_(form), frame_(std::move(frame)), method_(method) {
    val shown = MakeElement("div", frame_);
    shown.set("className", "tk-drop-hint");
    MakeElement("span", shown).set("textContent", ToJs(hint));
  }

 private:
  static bool HasFiles(const val& event) {
    const val types = event["dataTransfer"]["types"];
    return val::global("Array").call<val>("from", types).call<bool>("includes", val("Files"));
  }

  static bool InField(const val& event) {
    // An element has closest(); the page itself and text do not.
    const val target = event["target"];
    return !target["closest"].isUndefined() &&
           !target.call<val>("closest", val("input, textarea")).isNull();
  }

  static bool BoxOpen() {
    return !Document().call<val>("querySelector", val("dialog.tk-box[open]")).isNull();
  }

  void Show(bool shown) {
    frame_["classList"].call<void>("toggle", val("tk-dropping"), val(shown));
  }

  void Over(val& event, bool entering) {
    const bool files = HasFiles(event);
    if (!files && InField(event)) return;
    event.call<void>("preventDefault");
    const bool taken = method_ != nullptr && !BoxOpen();
    event["dataTransfer"].set("dropEffect", taken ? "copy" : "none");
    if (!files || !taken) return;
    if (entering) ++depth_;
    Show(true);
  }

  void Leave(const val& event) {
    // Leaving the page altogether, or the last element entered.
    if (event["relatedTarget"].isNull() || --depth_ <= 0) {
      depth_ = 0;
      Show(false);
    }
  }

  void Drop(val& event) {
    depth_ = 0;
    Show(false);
    const bool files = HasFiles(event);
    if (!files && InField(event)) return;
    event.call<void>("preventDefault");
    if (method_ == nullptr || BoxOpen()) return;
    const val transfer = event["dataTransfer"];
    const val dropped = transfer["files"];
    const int count = dropped["length"].as<int>();
    if (count != 1) {
      std::vector<std::string> names;
      for (int i = 0; i < count; ++i) names.push_back(FromJs(dropped[i]["name"]));
      Hand(names);
      return;
    }
    // A folder comes as a file of its name; its entry tells it apart.
    bool folder = false;
    const val items = transfer["items"];
    for (int i = 0; i < items["length"].as<int>(); ++i) {
      const val item = items[i];
      if (item["kind"].as<std::string>() != "file") continue;
      if (!item["webkitGetAsEntry"].isUndefined()) {
        const val entry = item.call<val>("webkitGetAsEntry");
        folder = !entry.isNull() && entry["isDirectory"].as<bool>();
      }
      break;
    }
    Upload(dropped[0], folder,
           [self = shared_from_this()](const std::string& name) { self->Hand({name}); });
  }

  void Hand(const std::vector<std::string>& files) {
    Dispatch([&] { (form_.*method_)(&form_, files); });
  }

  TForm& form_;
  val frame_;
  TDropFilesMethod method_;
  int depth_ = 0;
};

}  // namespace

TFormPeer::TFormPeer(val frame, val title, val menuBar, val client, bool secondary)
    : TPeer(std::move(client)),
      frame_(std::move(frame)),
      title_(std::move(title)),
      menuBar_(std::move(menuBar)),
      secondary_(secondary) {}

void TFormPeer::ShowMenuBar() {
  menuBar_.set("hidden", false);
  // The main window's bar stands in a landmark of its own, shown with it.
  if (!secondary_) menuBar_["parentElement"].set("hidden", false);
}

TFormPeer::~TFormPeer() { frame_.call<void>("remove"); }

TForm::TForm(TComponent* Owner, const TFormDescription& description)
    : TControl(MakeFormPeer(Owner)) {
  TFormPeer& peer = FormPeer(*this);
  if (peer.Secondary()) {
    // The dialog's own close button, as a window frame's.
    val close = MakeElement("button", peer.Frame());
    close.set("type", "button");
    close.set("className", "tk-close");
    close.set("textContent", ToJs("×"));
    close.call<void>("setAttribute", val("aria-label"), ToJs("Закрыть"));
    peer.Frame().call<void>("insertBefore", close, peer.Title()["nextSibling"]);
    peer.Keep(Listen(close, "click", [this](val) { Close(); }));
    // Escape asks too, as it does of a dialog on the desktop.
    peer.Keep(Listen(peer.Frame(), "cancel", [this](val event) {
      event.call<void>("preventDefault");
      Close();
    }));
    TMover::Attach(peer);
    // A dialog the page shows without a modal backdrop gets no "cancel"
    // from Escape: the window that closes on Esc listens for the key.
    peer.Keep(Listen(peer.Frame(), "keydown", [this](val event) {
      if (event["key"].as<std::string>() != "Escape" || !EscapeCloses()) return;
      event.call<void>("preventDefault");
      Close();
    }));
  }
  Build(description);
  // A window shown fits the view again when the view changes: the page's
  // window resized or zoomed, a phone turned or its keyboard opened.
  const auto fit = [frame = peer.Frame(), secondary = peer.Secondary()](val) {
    FitToView(frame, secondary);
  };
  peer.Keep(Listen(val::global("window"), "resize", fit));
  if (IsSet(val::global("visualViewport"))) {
    peer.Keep(Listen(val::global("visualViewport"), "resize", fit));
  }
  if (!peer.Secondary()) {
    TDropTarget::Attach(*this, peer, description.OnDropFiles, description.DropHint);
  }
}

std::string TForm::Caption() const { return FromJs(FormPeer(*this).Title()["textContent"]); }

void TForm::Show() {
  TFormPeer& peer = FormPeer(*this);
  val frame = peer.Frame();
  frame.set("hidden", false);
  // A secondary window is shown beside the main one, which still answers,
  // in front of the others; a message box alone is modal (message_box.cpp).
  if (peer.Secondary() && !frame["open"].as<bool>()) frame.call<void>("show");
  if (peer.Secondary()) Raise(frame);
  FitToView(frame, peer.Secondary());
  // The window opens with the focus on its first tab stop, as on the
  // desktop.
  const std::vector<val> stops = TabStops(peer.Element());
  if (!stops.empty()) stops.front().call<void>("focus");
}

void TForm::Close() {
  if (!Visible() || !DoClose()) return;
  TFormPeer& peer = FormPeer(*this);
  if (peer.Secondary()) peer.Frame().call<void>("close");
  peer.Frame().set("hidden", true);
}

bool TForm::Visible() const { return !FormPeer(*this).Frame()["hidden"].as<bool>(); }

void TForm::SetCaption(std::string_view caption) {
  TFormPeer& peer = FormPeer(*this);
  peer.Title().set("textContent", ToJs(caption));
  if (!peer.Secondary()) Document().set("title", ToJs(caption));
}

// Enter in the window's fields clicks the button, as the user's click
// does; on a button or in a text box Enter is theirs. The button looks as
// every other.
void TForm::MarkDefault(TButton& button) {
  FormPeer(*this).Keep(Listen(FormPeer(*this).Frame(), "keydown", [&button](val event) {
    if (event["key"].as<std::string>() != "Enter" || event["ctrlKey"].as<bool>() ||
        event["altKey"].as<bool>() || event["metaKey"].as<bool>()) {
      return;
    }
    const std::string tag = event["target"]["tagName"].as<std::string>();
    if (tag == "BUTTON" || tag == "TEXTAREA") return;
    event.call<void>("preventDefault");
    if (!button.Enabled()) return;
    SetUserAction(&button, [&button] { button.Click(); });
    button.Click();
  }));
}

// The page's own colours for the roles, light or dark as the reader's
// scheme is (page.css).
void TForm::SetColor(TColor color) {
  const char* css = color == clWindow       ? "var(--tk-field)"
                    : color == clWindowText ? "var(--tk-field-text)"
                                            : "var(--tk-face)";
  Native(*this)["style"].set("backgroundColor", css);
}

// The bar stands above the client area, which keeps its size.
int TForm::MenuHeight() const { return 0; }

void TForm::Place(const TBounds& frame, std::optional<std::pair<int, int>> fixedInside) {
  val style = Native(*this)["style"];
  const int width = fixedInside ? fixedInside->first : frame.Width;
  const int height = fixedInside ? fixedInside->second : frame.Height;
  style.set("width", std::to_string(width) + "px");
  style.set("height", std::to_string(height) + "px");
}

std::vector<val> TabStops(const val& inside) {
  std::vector<val> stops;
  const val found =
      inside.call<val>("querySelectorAll", val("input, textarea, button, select, [tabindex]"));
  for (int i = 0; i < found["length"].as<int>(); ++i) {
    val stop = found[i];
    if (stop["tabIndex"].as<int>() >= 0 && !stop["disabled"].isTrue() &&
        stop.call<bool>("checkVisibility")) {
      stops.push_back(stop);
    }
  }
  return stops;
}

namespace {

// Where a control was placed within its parent (TControl::SetBounds).
TBounds PlacedBounds(const TControl& control) {
  const val style = Native(control)["style"];
  const auto pixels = [&](const char* side) {
    return std::atoi(style[side].as<std::string>().c_str());
  };
  return {pixels("left"), pixels("top"), pixels("width"), pixels("height")};
}

// Whether `below` stands under `above`, across some of its width.
bool StandsUnder(const TBounds& below, const TBounds& above) {
  return below.Top >= above.Top + above.Height && below.Left < above.Left + above.Width &&
         above.Left < below.Left + below.Width;
}

}  // namespace

// The page's Tab goes through the controls in the order they stand in the
// page, which is also the order a screen reader reads them in. So within
// each container the tab stops stand in the window's tab order, each right
// after the labels that name it; any other control that is no tab stop (a
// heading over a column, a status line, a picture) stands before the first
// tab stop under it, and one with none under it at the end, in the order
// they are read.
// Where each is drawn is its placement's, which this leaves as it is.
void TForm::SetTabOrder(const std::vector<TControl*>& chain) {
  struct TContainer {
    val Element;
    std::vector<TControl*> Stops;
    std::vector<TControl*> Others;
  };
  std::vector<TContainer> containers;
  const auto find = [&](const TControl& control) -> TContainer* {
    const val parent = Native(control)["parentElement"];
    for (TContainer& container : containers) {
      if (container.Element.strictlyEquals(parent)) return &container;
    }
    return nullptr;
  };
  for (TControl* stop : chain) {
    TContainer* container = find(*stop);
    if (container == nullptr) {
      containers.push_back({Native(*stop)["parentElement"], {}, {}});
      container = &containers.back();
    }
    container->Stops.push_back(stop);
  }
  for (const auto& control : controls_) {
    if (std::find(chain.begin(), chain.end(), control.get()) != chain.end()) continue;
    if (TContainer* container = find(*control)) container->Others.push_back(control.get());
  }

  for (TContainer& container : containers) {
    const auto names = [](const TControl& label, const TControl& control) {
      const val element = Native(label);
      return element["tagName"].as<std::string>() == "LABEL" &&
             element["htmlFor"].strictlyEquals(Native(control)["id"]);
    };
    const auto namesAny = [&](const TControl& label) {
      return std::any_of(container.Stops.begin(), container.Stops.end(),
                         [&](const TControl* stop) { return names(label, *stop); });
    };
    std::vector<TControl*> free;
    for (TControl* other : container.Others) {
      if (!namesAny(*other)) free.push_back(other);
    }
    std::stable_sort(free.begin(), free.end(), [](const TControl* a, const TControl* b) {
      const TBounds at = PlacedBounds(*a);
      const TBounds bt = PlacedBounds(*b);
      return std::pair(at.Top, at.Left) < std::pair(bt.Top, bt.Left);
    });
    const auto place = [&](TControl& control) {
      for (TControl* other : container.Others) {
        if (names(*other, control)) container.Element.call<void>("appendChild", Native(*other));
      }
      container.Element.call<void>("appendChild", Native(control));
    };
    std::vector<bool> placed(free.size(), false);
    for (TControl* stop : container.Stops) {
      const TBounds under = PlacedBounds(*stop);
      for (std::size_t i = 0; i < free.size(); ++i) {
        if (placed[i] || !StandsUnder(under, PlacedBounds(*free[i]))) continue;
        place(*free[i]);
        placed[i] = true;
      }
      place(*stop);
    }
    for (std::size_t i = 0; i < free.size(); ++i) {
      if (!placed[i]) place(*free[i]);
    }
  }
}
