// The hands in the browser: the real page in headless Chromium, driven
// through WebDriver as a user drives it. Keys and clicks are the driver's
// input actions, which the page takes as a user's own (trusted events);
// what the page shows is read from its elements. What the program holds
// and no page shows (its teams, the run's key, the clicks counted in place
// of a button's work) comes from the test build of the page, whose hook
// (page_hook.cpp) also catches the message boxes and file dialogs as the
// desktop hands' seams do. File dialogs are the browser's: a file to open
// is given to the page's file input, a save is the browser's download,
// moved to the file the test asked for; the clipboard is what the page's
// asynchronous clipboard holds; the dark scheme is Chromium's emulation of
// the reader's preference.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include "hands.h"
#include "platform/utf16.h"
#include "webdriver.h"

// POSIX leaves this declaration to the program. Run copies the entries into the environment of the
// child it starts.
extern char** environ;

using nlohmann::json;

namespace {

// Helpers every script of the hands starts with. A text goes into the
// page as its UTF-16 units and comes back as a string, or as its units
// when it holds a lone surrogate, which JSON cannot carry.
constexpr const char* Prelude = R"js(
const H = {
  windows: ['Form1', 'ReplayForm', 'OddsForm', 'HelpForm', 'SealForm'],
  out(s) {
    if (s.isWellFormed()) return s;
    const units = [];
    for (let i = 0; i < s.length; ++i) units.push(s.charCodeAt(i));
    return {units};
  },
  text(units) {
    let s = '';
    for (let i = 0; i < units.length; i += 4096) s += String.fromCharCode(...units.slice(i, i + 4096));
    return s;
  },
  win(name) { return document.querySelector(`.tk-client[data-name="${name}"]`); },
  find(name) {
    const dot = name.indexOf('.');
    if (dot >= 0) {
      const w = H.win(name.slice(0, dot));
      const e = w && w.querySelector(`[data-name="${name.slice(dot + 1)}"]`);
      if (!e) throw new Error('no control ' + name);
      return e;
    }
    for (const w of H.windows) {
      const e = H.win(w);
      if (!e) continue;
      if (w === name) return e;
      const found = e.querySelector(`[data-name="${name}"]`);
      if (found) return found;
    }
    throw new Error('no control ' + name);
  },
  // The element a user acts on: a tab sheet's tab, a window's frame.
  target(name) {
    const e = H.find(name);
    if (e.classList.contains('tk-sheet')) return document.getElementById(e.getAttribute('aria-labelledby'));
    return e;
  },
  sheetOf(e) { return e.closest('.tk-sheet'); },
  tabOf(sheet) { return document.getElementById(sheet.getAttribute('aria-labelledby')); },
  // The control that has the focus, by its name: the page control for its tabs.
  focused() {
    const a = document.activeElement;
    if (!a || a === document.body) return '';
    const named = a.closest('[data-name]');
    return named && !named.classList.contains('tk-client') ? named.dataset.name : '';
  },
  visible(e) {
    if (e.classList.contains('tk-client')) e = e.parentElement;
    return e.checkVisibility();
  },
};
)js";

// Each number is one UTF-16 unit, so a pair of surrogates arrives as two numbers and is joined
// only by the conversion: 0xD83D, 0xDE00 becomes one character.
std::string FromUnits(const json& units) {
  std::u16string text;
  for (const json& unit : units) text += static_cast<char16_t>(unit.get<int>());
  // The hands' UTF-8, a lone surrogate as its own three bytes.
  return tarvela::Utf8(text);
}

// Undoes H.out of the Prelude: a string is taken as it is, an object with units goes through
// FromUnits. Anything else, such as the null of a script that returned nothing, throws with the
// value in the message.
std::string FromPage(const json& text) {
  if (text.is_string()) return text.get<std::string>();
  if (text.is_object() && text.contains("units")) return FromUnits(text["units"]);
  throw std::runtime_error("the page gave no text: " + text.dump());
}

// The script has to turn the array back with H.text, since what it receives is a list of numbers:
// "Яa" goes as [1071, 97].
json ToPage(std::string_view text) {
  json units = json::array();
  for (const char16_t unit : Units(text)) units.push_back(static_cast<int>(unit));
  return units;
}

// The key as WebDriver names it: one of its private-use characters, a
// blank, or a small letter.
std::string KeyValue(const TChord& chord) {
  switch (chord.Key) {
    case TKey::Enter:
      return "\uE006";
    case TKey::KeypadEnter:
      return "\uE007";
    case TKey::Space:
      return " ";
    case TKey::Tab:
      return "\uE004";
    case TKey::Backspace:
      return "\uE003";
    case TKey::Delete:
      return "\uE017";
    case TKey::Insert:
      return "\uE016";
    case TKey::Escape:
      return "\uE00C";
    case TKey::Left:
      return "\uE012";
    case TKey::Right:
      return "\uE014";
    case TKey::Up:
      return "\uE013";
    case TKey::Down:
      return "\uE015";
    case TKey::Home:
      return "\uE011";
    case TKey::End:
      return "\uE010";
    case TKey::PageUp:
      return "\uE00E";
    case TKey::PageDown:
      return "\uE00F";
    case TKey::F1:
      return "\uE031";
    case TKey::F4:
      return "\uE034";
    case TKey::F5:
      return "\uE035";
    case TKey::F6:
      return "\uE036";
    case TKey::Letter:
      return std::string(1, static_cast<char>(chord.Letter - 'A' + 'a'));
  }
  return {};
}
constexpr const char* ShiftKey = "\uE008";
constexpr const char* ControlKey = "\uE009";
constexpr const char* AltKey = "\uE00A";

// Gives two bare actions, down and up, to be spliced into a longer list. The driver accepts them
// only inside an input source, which Keyboard puts around the finished list.
json KeyStroke(const std::string& value) {
  return json::array(
      {{{"type", "keyDown"}, {"value", value}}, {{"type", "keyUp"}, {"value", value}}});
}

// A key pressed and let go, as the hands name it ("Down"), with no
// modifier.
json Stroke(std::string_view key) { return KeyStroke(KeyValue(ReadChord(key))); }

// "Ctrl+Shift+C" as key actions: the modifiers held around the key.
json Chord(std::string_view keys) {
  const TChord chord = ReadChord(keys);
  std::vector<std::string> held;
  if (chord.Shift) held.push_back(ShiftKey);
  if (chord.Ctrl) held.push_back(ControlKey);
  if (chord.Alt) held.push_back(AltKey);
  json actions = json::array();
  for (const std::string& modifier : held)
    actions.push_back({{"type", "keyDown"}, {"value", modifier}});
  for (const json& stroke : KeyStroke(KeyValue(chord))) actions.push_back(stroke);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    actions.push_back({{"type", "keyUp"}, {"value", *it}});
  }
  return actions;
}

// Wraps the actions as one key source. ClickAt names its source by the same id, so both speak for
// a single keyboard.
json Keyboard(const json& actions) {
  return json::array({{{"type", "key"}, {"id", "keyboard"}, {"actions", actions}}});
}

// A variable that is set but empty counts as unset, and both cases give the fallback.
std::string Environment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The run's pictures, and the browser's downloads until they are moved.
const std::string PictureDir = Environment("TARVELA_WEB_PICTURES", TARVELA_PICTURE_DIR);

class TWebHands final : public THands {
 public:
  // The browser and the loaded page live on from test to test, so only the first call pays for
  // starting them. Later calls clear what the last test left behind: the file answer, the
  // downloads, the page's own test state and any open menu.
  void Reset() override {
    if (!driver_) Start();
    answer_.reset();
    ForgetDownloads();
    Script(
        "Module.tarvelaTestReset();"
        "for (const list of document.querySelectorAll('.tk-menu-list')) list.hidden = true;");
  }

  void Type(std::string_view control, std::string_view text) override {
    if (!control.empty()) Script("H.find(arguments[0]).focus();", {std::string(control)});
    json actions = json::array();
    const std::u16string units = Units(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (units[i] == u'\n') {
        for (const json& stroke : Stroke("Enter")) actions.push_back(stroke);
        continue;
      }
      // One character a key, a pair of surrogates one character; half of
      // a pair alone is no character, which no key of the browser's types.
      const bool high = units[i] >= 0xD800 && units[i] < 0xDC00;
      const bool pair =
          high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
      if (!pair && units[i] >= 0xD800 && units[i] < 0xE000) continue;
      const std::string character =
          FromUnits(pair ? json{static_cast<int>(units[i]), static_cast<int>(units[i + 1])}
                         : json{static_cast<int>(units[i])});
      if (pair) ++i;
      for (const json& stroke : KeyStroke(character)) actions.push_back(stroke);
    }
    driver_->Act(Keyboard(actions));
    AfterAct();
  }

  void Erase(std::string_view control) override {
    Script("H.find(arguments[0]).focus();", {std::string(control)});
    json actions = Chord("Ctrl+A");
    for (const json& stroke : Stroke("Delete")) actions.push_back(stroke);
    driver_->Act(Keyboard(actions));
  }

  // Sets the value from script, which fires no input event, so handlers of the page that wait for
  // one do not run; Type is the way to reach them. An element other than input or textarea, a
  // button for instance, throws.
  void Fill(std::string_view control, std::string_view text) override {
    Script(
        "const e = H.find(arguments[0]);"
        "if (!e.matches('input, textarea')) throw new Error(arguments[0] + ' takes no text');"
        "e.value = H.text(arguments[1]);",
        {std::string(control), ToPage(text)});
  }

  void Focus(std::string_view control) override {
    // An element on a hidden sheet cannot take the focus, so the sheet's tab is clicked first. The
    // page control passes the focus to its selected tab, and H.focused climbs from there to the
    // nearest named element, which gives the page control's name again. The answer is a bare
    // control name, so the argument has to be one too for the comparison to hold.
    const std::string focused = Script(
        "const e = H.find(arguments[0]);"
        "const sheet = H.sheetOf(e);"
        "if (sheet && sheet.hidden) H.tabOf(sheet).click();"
        "if (e.classList.contains('tk-pages')) {"
        "  e.querySelector('[role=tab][aria-selected=true]').focus();"
        "} else {"
        "  e.focus();"
        // Tab reaching a field selects its text.
        "  if (e.matches('input')) e.select();"
        "}"
        "return H.focused();",
        {std::string(control)});
    EXPECT_EQ(focused, control) << "the focus did not reach " << control;
  }

  // The keys go to whatever holds the focus; the method does not move it. Call Focus first when a
  // certain control is meant.
  void Press(std::string_view keys) override {
    driver_->Act(Keyboard(Chord(keys)));
    AfterAct();
  }

  // A control on a sheet behind is reached as a user reaches it: its
  // sheet's tab first; and where another window stands over it, that
  // window is dragged by its title to the control's right, or below it,
  // for the click, and back.
  void Click(std::string_view control) override {
    // The answer is a pair: the tab to click first, or null when the control's sheet is already in
    // front, and the element to click. For a tab sheet H.target gives its tab, so clicking a sheet
    // by name brings it forward.
    const json found = Script(
        "const e = H.target(arguments[0]);"
        "const sheet = H.sheetOf(e);"
        "return [sheet && sheet.hidden ? H.tabOf(sheet) : null, e];",
        {std::string(control)});
    // Has to come before the measuring below: an element on a hidden sheet has an empty rectangle,
    // and nothing could be found at its middle.
    if (!found[0].is_null()) ClickOn(found[0]);
    // Asks which element is topmost at the control's middle; a dialog that does not contain the
    // control is the cover. With the control's right edge at 300 and the cover's left at 200, the
    // shift is 300 + 8 - 200 = 108 to the right. That way is taken only if 64 pixels of the page
    // remain beyond the new edge, otherwise the cover goes down. The grip lies 10 pixels inside
    // the title's left end: for a title 200 wide it is 10 - 100 = -90 from the middle.
    const json over = Script(
        "const e = arguments[0], r = e.getBoundingClientRect();"
        "const x = r.left + r.width / 2, y = r.top + r.height / 2;"
        "const hit = document.elementFromPoint(x, y);"
        "const cover = hit && hit.closest('dialog.tk-dialog');"
        "if (!cover || cover.contains(e)) return null;"
        "const d = cover.getBoundingClientRect();"
        "const title = cover.querySelector('.tk-title').getBoundingClientRect();"
        "const grip = [10 - title.width / 2, 0];"
        "if (r.right + 8 <= innerWidth - 64) return [cover.querySelector('.tk-title'), grip,"
        "    Math.ceil(r.right + 8 - d.left), 0];"
        "return [cover.querySelector('.tk-title'), grip, 0, Math.ceil(r.bottom + 8 - d.top)];",
        json::array({found[1]}));
    if (!over.is_null()) {
      Drag(over[0], over[1][0].get<double>(), over[2].get<int>(), over[3].get<int>());
    }
    ClickOn(found[1]);
    // The window moved aside goes back where it stood, as the user puts it.
    if (!over.is_null()) {
      Drag(over[0], over[1][0].get<double>(), -over[2].get<int>(), -over[3].get<int>());
    }
    AfterAct();
  }

  // Drags the element, held that far right of its middle, by that many
  // pixels, as the mouse.
  void Drag(const json& element, double hold, int x, int y) {
    // WebDriver counts an element origin from the element's middle, so a negative hold grips left
    // of it. The second move has the pointer itself as origin, which makes x and y distances and
    // not places. That is why Click can undo a drag by passing the same numbers negated. The hold
    // loses its fraction: -90.5 becomes -90.
    driver_->Act(json::array(
        {{{"type", "pointer"},
          {"id", "mouse"},
          {"parameters", {{"pointerType", "mouse"}}},
          {"actions",
           json::array({{{"type", "pointerMove"},
                         {"origin", element},
                         {"x", static_cast<int>(hold)},
                         {"y", 0}},
                        {{"type", "pointerDown"}, {"button", 0}},
                        {{"type", "pointerMove"}, {"origin", "pointer"}, {"x", x}, {"y", y}},
                        {{"type", "pointerUp"}, {"button", 0}}})}}}));
  }

  // The page's list of a selector is the browser's own drop-down, which
  // tells the field of the item picked as an input of the item's text.
  void Pick(std::string_view selector, int index) override {
    // A value set from script fires no event, so the input event is sent by hand; without it the
    // page would not hear of the pick. The index counts from 0, and one past the end makes the
    // script throw at item.value.
    Script(
        "const e = H.find(arguments[0]);"
        "const item = document.getElementById(e.getAttribute('list')).options[arguments[1]];"
        "e.focus();"
        "e.value = item.value;"
        "e.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: "
        "'insertReplacementText'}));",
        {std::string(selector), index});
  }

  // The item's menu opened with a click on its title, then a click on
  // the item.
  void Choose(std::string_view item) override {
    // The hook translates the item's name into the captions of its menu and of the item itself,
    // because the elements are found below by the text they show.
    const json path =
        json::parse(Script("return Module.tarvelaTestMenuItem(arguments[0]);", {std::string(item)})
                        .get<std::string>());
    if (!path.contains("item")) throw std::invalid_argument(std::string(item) + " is no menu item");
    // Open lists are hidden first, so the click on the title starts from closed menus. An item's
    // caption is read from its first child alone, since the element also holds the shortcut's
    // text.
    const json found = Script(
        "for (const list of document.querySelectorAll('.tk-menu-list')) list.hidden = true;"
        "for (const title of document.querySelectorAll('.tk-menu-title')) {"
        "  if (title.textContent !== arguments[0]) continue;"
        "  for (const item of title.parentElement.querySelectorAll('.tk-menu-item')) {"
        "    if (item.firstChild.textContent === arguments[1]) return [title, item];"
        "  }"
        "}"
        "return null;",
        {path["menu"], path["item"]});
    if (found.is_null()) throw std::invalid_argument("the page shows no item " + std::string(item));
    // The title has to be clicked first: the item sits in a list that stays hidden until its menu
    // is open, and a hidden element cannot be clicked.
    ClickOn(found[0]);
    ClickOn(found[1]);
    AfterAct();
  }

  // A secondary window by its close button, the main one as its own
  // closing does.
  void Close(std::string_view window) override {
    // The name marks the client area, while the close button belongs to the frame around it, hence
    // the step to the parent. The ":scope >" admits only a direct child of that frame, so a button
    // deeper inside is not mistaken for it.
    const json button = Script(
        "const frame = H.win(arguments[0]).parentElement;"
        "return frame.querySelector(':scope > .tk-close');",
        {std::string(window)});
    if (button.is_null()) {
      Press("Escape");
      return;
    }
    ClickOn(button);
  }

  void StartWith(const std::vector<std::string>& arguments) override {
    // A page's address names no file of the machine's: a roster file the
    // program is started on is put at the same path among the page's own.
    for (const std::string& argument : arguments) {
      // With the error code given, a path that cannot be examined is simply not a regular file and
      // does not throw. Such an argument still reaches the program below, as do the options
      // beginning with a dash; only the copying is skipped.
      std::error_code failed;
      if (argument.empty() || argument[0] == '-' ||
          !std::filesystem::is_regular_file(argument, failed)) {
        continue;
      }
      std::ifstream file(argument, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      Script("Module.tarvelaTestPutFile(arguments[0], arguments[1]);", {argument, bytes});
    }
    // The arguments travel as one JSON text. Bytes that are not valid UTF-8 are replaced in it,
    // where the default handling would make dump throw. A refusal by the program comes back as
    // text and is turned into an exception here.
    const std::string refused =
        Script("return Module.tarvelaTestStartWith(arguments[0]);",
               {json(arguments).dump(-1, ' ', false, json::error_handler_t::replace)})
            .get<std::string>();
    if (!refused.empty()) throw std::runtime_error(refused);
  }

  // The page learns only whether there is an answer; the path stays here for AfterAct to use.
  // Earlier downloads are cleared first, so that TakeDownload cannot pick up the file of a
  // previous save.
  void AnswerFileDialogs(std::optional<std::string> file) override {
    ForgetDownloads();
    answer_ = std::move(file);
    Script("Module.tarvelaTestAnswerDialogs(arguments[0]);", {answer_.has_value()});
  }

  bool DialogsTakeAnyPath() override { return false; }

  // A page is told the name of a file given to it but not its folder, so "/tmp/a/team.txt" is
  // shown as "team.txt".
  std::string FileShownAs(std::string_view path) override {
    return std::filesystem::path(std::string(path)).filename().string();
  }

  std::vector<TFileDialog> TakeFileDialogs() override {
    std::vector<TFileDialog> dialogs;
    // The hook hands over JSON as a text, so it is parsed a second time after the driver's own
    // reply. The boxes, teams, run key, odds and clicks come the same way.
    const json taken =
        json::parse(Script("return Module.tarvelaTestTakeDialogs();").get<std::string>());
    for (const json& each : taken) {
      dialogs.push_back({each["save"] ? TFileDialogKind::Save : TFileDialogKind::Open,
                         each["title"], each["filter"], each["defaultExt"], each["fileName"]});
    }
    return dialogs;
  }

  // A refused read comes back as a text beginning with "refused:", so it turns up in the test's
  // comparison with the reason and does not throw.
  std::string Clipboard() override {
    return FromPage(
        RunAsync("navigator.clipboard.readText().then(s => done(H.out(s)), "
                 "e => done('refused: ' + e));"));
  }

  // Returns once the page has called done, after the write has settled, so a paste sent next finds
  // the new text.
  void SetClipboard(std::string_view text) override {
    RunAsync(
        "navigator.clipboard.writeText(H.text(arguments[0])).then(() => done(), "
        "e => done(String(e)));",
        json::array({ToPage(text)}));
  }

  // What counts as text depends on the element: a window gives its title, a field its value, a
  // sheet the caption of its tab, a label or button its content. The title is looked up from the
  // parent because the name sits on the client area and the title on the frame around it.
  std::string Text(std::string_view control) override {
    return FromPage(
        Script("const e = H.find(arguments[0]);"
               "if (e.classList.contains('tk-client')) return "
               "H.out(e.parentElement.querySelector('.tk-title').textContent);"
               "if (e.matches('input, textarea')) return H.out(e.value);"
               "if (e.classList.contains('tk-sheet')) return H.out(H.tabOf(e).textContent);"
               "if (e.matches('label, button')) return H.out(e.textContent);"
               "throw new Error(arguments[0] + ' shows no text');",
               {std::string(control)}));
  }

  bool ShowsWholeCaption(std::string_view control) override {
    return Script(
               "const e = H.find(arguments[0]);"
               "return e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight;",
               {std::string(control)})
        .get<bool>();
  }

  // For a window the position is the frame's but the size is the client area's: a frame at 20, 30
  // around a client of 640 by 480 gives {20, 30, 640, 480}. A control is measured from its offset
  // parent, not from the page. Hidden elements measure as zero, so for them the inline style is
  // read, where "48px" parses to 48.
  TPlace Place(std::string_view control) override {
    const json place = Script(
        "const e = H.find(arguments[0]);"
        "if (e.classList.contains('tk-client')) {"
        "  const frame = e.parentElement.getBoundingClientRect();"
        "  return [Math.round(frame.left), Math.round(frame.top), e.clientWidth, e.clientHeight];"
        "}"
        "if (e.checkVisibility()) return [e.offsetLeft, e.offsetTop, e.offsetWidth, "
        "e.offsetHeight];"
        // A control on a sheet behind stands where its style puts it.
        "return ['left', 'top', 'width', 'height'].map(side => parseInt(e.style[side]) || 0);",
        {std::string(control)});
    return {place[0], place[1], place[2], place[3]};
  }

  bool WindowsStandWhereDescribed() override { return false; }

  // Reads the computed style, so rules inherited from the window count as well. The size is in CSS
  // pixels, rounded; a weight of 600 or more gives true, so 700 does and 400 does not.
  TFontShown Font(std::string_view control) override {
    const json font = Script(
        "const style = getComputedStyle(H.find(arguments[0]));"
        "return [Math.round(parseFloat(style.fontSize)), parseInt(style.fontWeight) >= 600];",
        {std::string(control)});
    return {font[0], font[1]};
  }

  std::vector<std::string> Items(std::string_view selector) override {
    const json items = Script(
        "const e = H.find(arguments[0]);"
        "return [...document.getElementById(e.getAttribute('list')).options].map(o => "
        "H.out(o.value));",
        {std::string(selector)});
    std::vector<std::string> read;
    for (const json& item : items) read.push_back(FromPage(item));
    return read;
  }

  // Compares the field's text with the items, since the field itself keeps no index. Typed text
  // that matches no item gives -1, and of two equal items the first is reported.
  int Selected(std::string_view selector) override {
    return Script(
        "const e = H.find(arguments[0]);"
        "return [...document.getElementById(e.getAttribute('list')).options]"
        ".findIndex(o => o.value === e.value);",
        {std::string(selector)});
  }

  // Two marks are needed: form controls have the disabled property, while other elements lack it
  // and can say so only through aria-disabled.
  bool Enabled(std::string_view control) override {
    return Script(
        "const e = H.find(arguments[0]);"
        "return !e.disabled && e.getAttribute('aria-disabled') !== 'true';",
        {std::string(control)});
  }

  int Progress(std::string_view bar) override {
    return Script(
        "const e = H.find(arguments[0]);"
        "if (!e.matches('progress')) throw new Error(arguments[0] + ' is no progress bar');"
        "return Math.round(e.value);",
        {std::string(bar)});
  }

  int TopLine(std::string_view memo) override {
    return Script(
        "const e = H.find(arguments[0]);"
        "const style = getComputedStyle(e);"
        "const line = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.2;"
        "return Math.round(e.scrollTop / line);",
        {std::string(memo)});
  }

  // Both ends count UTF-16 units from 0, so a character outside the basic plane takes two. Equal
  // numbers mean a bare caret.
  std::pair<int, int> Selection(std::string_view control) override {
    const json selection = Script(
        "const e = H.find(arguments[0]);"
        "return [e.selectionStart, e.selectionEnd];",
        {std::string(control)});
    return {selection[0], selection[1]};
  }

  bool TabComesRound() override { return false; }
  bool ProgramQuits() override { return false; }
  bool KeepsTexts() override { return true; }

  std::string Focused() override { return Script("return H.focused();"); }

  // The name the browser computes for a screen reader, on the sheet in
  // front, as a reader meets it there; a label is heard by its text.
  std::optional<std::string> AccessibleName(std::string_view control) override {
    // The script answers in two shapes: the text itself for a label, or a pair of the element and
    // the tab now in front. The front tab is noted before another one is clicked, because
    // afterwards it could no longer be told which it was.
    const json found = Script(
        "const e = H.find(arguments[0]);"
        "if (e.matches('label')) return H.out(e.textContent);"
        "const sheet = H.sheetOf(e);"
        "const front = H.win('Form1').querySelector('[role=tab][aria-selected=true]');"
        "if (sheet && sheet.hidden) H.tabOf(sheet).click();"
        "return [e, front];",
        {std::string(control)});
    if (!found.is_array()) return FromPage(found);
    const std::string name = driver_->ComputedLabel(found[0]);
    // Clicks the tab noted above, so asking for a name leaves the same sheet in front as before.
    Script("arguments[0].click();", json::array({found[1]}));
    return name;
  }

  std::vector<std::string> MenuBar() override {
    // Builds one line for a menu title and one, indented by two spaces, for each of its items. The
    // access key is marked with "&" before its first occurrence: the caption "Open" with key "O"
    // and shortcut "Ctrl+O" gives "  &Open Ctrl+O". An item without a shortcut keeps the space
    // after its caption, so an expected line has to end with it too.
    const json bar = Script(
        "const shown = [];"
        "for (const title of document.querySelectorAll('.tk-menu-title')) {"
        "  const key = title.getAttribute('accesskey');"
        "  let caption = title.textContent;"
        "  const at = key ? caption.indexOf(key) : -1;"
        "  if (at >= 0) caption = caption.slice(0, at) + '&' + caption.slice(at);"
        "  shown.push(caption);"
        "  for (const item of title.parentElement.querySelectorAll('.tk-menu-item')) {"
        "    const keys = item.querySelector('.tk-shortcut');"
        "    const itemKey = item.dataset.accessKey;"
        "    let itemCaption = item.firstChild.textContent;"
        "    const itemAt = itemKey ? itemCaption.indexOf(itemKey) : -1;"
        "    if (itemAt >= 0) itemCaption = itemCaption.slice(0, itemAt) + '&' + "
        "itemCaption.slice(itemAt);"
        "    shown.push('  ' + itemCaption + ' ' + (keys ? keys.textContent : ''));"
        "  }"
        "}"
        "return shown;");
    return bar.get<std::vector<std::string>>();
  }

  // Goes from the selected tab to its sheet by aria-controls, the opposite way to H.tabOf, and
  // gives the sheet's name, not the caption on the tab.
  std::string SheetInFront() override {
    return Script(
        "const tab = H.win('Form1').querySelector('[role=tab][aria-selected=true]');"
        "return document.getElementById(tab.getAttribute('aria-controls')).dataset.name;");
  }

  bool Visible(std::string_view control) override {
    return Script("return H.visible(H.find(arguments[0]));", {std::string(control)});
  }

  std::vector<TMessageBox> TakeBoxes() override {
    std::vector<TMessageBox> boxes;
    for (const json& box :
         json::parse(Script("return Module.tarvelaTestTakeBoxes();").get<std::string>())) {
      const std::string type = box["type"];
      // Any type other than "warning" and "error" is taken as information.
      boxes.push_back({type == "warning" ? TMsgDlgType::mtWarning
                       : type == "error" ? TMsgDlgType::mtError
                                         : TMsgDlgType::mtInformation,
                       box["caption"], box["text"]});
    }
    return boxes;
  }

  tarvela::TRosters Teams() override {
    const json teams = json::parse(Script("return Module.tarvelaTestTeams();").get<std::string>());
    tarvela::TRosters rosters;
    for (const char* side : {"attackers", "defenders"}) {
      for (const json& each : teams[side]) {
        // A fighter comes as an array of five. The first three go to the constructor; health and
        // activity are set afterwards and replace whatever it gave them, so a wounded fighter
        // arrives as it stands in the program.
        tarvela::TFighter fighter(each[0], each[1], each[2]);
        fighter.Health = each[3];
        fighter.Active = each[4];
        (std::string_view(side) == "attackers" ? rosters.Attackers : rosters.Defenders)
            .push_back(fighter);
      }
    }
    return rosters;
  }

  tarvela::TBattleKey RunKey() override {
    const json key = json::parse(Script("return Module.tarvelaTestRunKey();").get<std::string>());
    return {key["seed"], key["draws"]};
  }

  // Both results stay empty unless the page sends them, so a test can tell a run that has no
  // result yet from one whose figures are zero. A field added to either result has to be written
  // by the page's hook and read here under the same name.
  TOddsRun Odds() override {
    const json odds = json::parse(Script("return Module.tarvelaTestOdds();").get<std::string>());
    TOddsRun run{odds["running"], std::nullopt, std::nullopt};
    if (odds.contains("result")) {
      const json& figures = odds["result"];
      tarvela::TOddsResult result;
      result.AttackersWon = figures["attackersWon"];
      result.DefendersWon = figures["defendersWon"];
      result.TurnsTotal = figures["turnsTotal"];
      result.TurnsMax = figures["turnsMax"];
      result.TurnsHistogram = figures["turnsHistogram"].get<std::vector<std::uint64_t>>();
      result.InFight = figures["inFight"].get<std::array<std::vector<std::uint64_t>, 2>>();
      result.Seed = figures["seed"];
      result.Requested = figures["requested"];
      result.Battles = figures["battles"];
      result.Partial = figures["partial"];
      for (const json& range : figures["played"]) result.Played.push_back({range[0], range[1]});
      result.UnderdogSide = figures["underdogSide"];
      // JSON null leaves the seed as TOddsResult was built, which keeps "no such battle" apart
      // from a seed of 0.
      if (!figures["underdogSeed"].is_null()) result.UnderdogSeed = figures["underdogSeed"];
      run.Result = result;
    }
    if (odds.contains("exact")) {
      const json& figures = odds["exact"];
      tarvela::TExactResult exact;
      exact.Solved = figures["solved"];
      exact.Cancelled = figures["cancelled"];
      // The enumeration travels as its number, so the page and this program have to be built with
      // the same values for it.
      exact.Draws = static_cast<tarvela::TDraws>(figures["draws"].get<int>());
      exact.States = figures["states"];
      exact.Reached = figures["reached"];
      exact.AttackersWin = figures["attackersWin"];
      exact.DefendersWin = figures["defendersWin"];
      exact.TurnsMean = figures["turnsMean"];
      for (std::size_t side = 0; side < 2; ++side) {
        for (const json& end : figures["fighters"][side]) {
          exact.Fighters[side].push_back({end[0], end[1], end[2]});
        }
      }
      run.Exact = exact;
    }
    return run;
  }

  // The key goes as JSON text, not as numbers: JavaScript holds whole numbers exactly only up to
  // 2^53, and a larger seed would lose digits on the way. RunKey reads it back as text too.
  void SeekRun(const tarvela::TBattleKey& key) override {
    Script("Module.tarvelaTestSeekRun(arguments[0]);",
           {json{{"seed", key.Seed}, {"draws", key.Draws}}.dump()});
  }

  void CountClicks() override { Script("Module.tarvelaTestCountClicks();"); }

  std::map<std::string, int> TakeClicks() override {
    return json::parse(Script("return Module.tarvelaTestTakeClicks();").get<std::string>())
        .get<std::map<std::string, int>>();
  }

  // The condition is asked before the clock is looked at, so it runs at least once even with no
  // time allowed, and once more after the last sleep. The page runs in the browser's own process,
  // so sleeping here does not hold it up.
  bool Wait(const std::function<bool()>& until, std::chrono::milliseconds most) override {
    const auto deadline = std::chrono::steady_clock::now() + most;
    for (;;) {
      if (until()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string Path(std::string_view file) override { return std::string(file); }

  // The page's refusals are caught by the hook and its file dialogs are
  // cancelled; nothing else in it waits for a user. The menu bar is kept
  // out of the stream's reach, as a desktop's is from Tab and from the
  // clicks inside the window: on a page Tab goes on to it, and a letter
  // in an open menu chooses an item, «Выход» among them.
  void BeginCarelessUse() override {
    // The flag makes LetItRest close open menus whatever its argument says, until EndCarelessUse
    // clears it. The two have to be paired, or the menu titles stay out of Tab's reach for later
    // tests.
    careless_ = true;
    Script("for (const title of document.querySelectorAll('.tk-menu-title')) title.tabIndex = -1;");
  }
  void EndCarelessUse() override {
    careless_ = false;
    Script("for (const title of document.querySelectorAll('.tk-menu-title')) title.tabIndex = 0;");
  }

  void LetItRest(bool closeOpenLists) override {
    // Outside careless use the lists are closed only on request, so a menu that a test opened on
    // purpose stays open.
    if (!closeOpenLists && !careless_) return;
    Script("for (const list of document.querySelectorAll('.tk-menu-list')) list.hidden = true;");
  }

  std::vector<std::string> ShownControls() override {
    // Controls on a sheet behind are not visible and drop out. The sheets are left out by their
    // class, since they only hold other controls, and other windows are not searched at all.
    return Script(
               "return [...H.win('Form1').querySelectorAll('[data-name]')]"
               ".filter(e => !e.classList.contains('tk-sheet') && e.checkVisibility())"
               ".map(e => e.dataset.name);")
        .get<std::vector<std::string>>();
  }

  std::string ClickAt(std::string_view control, const TClickAt& click) override {
    // The offsets count from the control's top left corner: a box at 40, 100 clicked at 5, 6 gives
    // the point 45, 106 of the viewport. What lies there is noted before the click, which may
    // change the page. The text returned names the element actually hit, which can be another one
    // than the control asked for.
    const json found = Script(
        "const e = H.find(arguments[0]);"
        "const box = e.getBoundingClientRect();"
        "const x = box.left + arguments[1], y = box.top + arguments[2];"
        "const hit = document.elementFromPoint(x, y);"
        "return [x, y, hit ? hit.tagName + ' ' + (hit.dataset.name || hit.className) : ''];",
        {std::string(control), click.X, click.Y});
    json pointer = json::array();
    pointer.push_back({{"type", "pointerMove"},
                       {"origin", "viewport"},
                       {"x", static_cast<int>(found[0].get<double>())},
                       {"y", static_cast<int>(found[1].get<double>())}});
    const int button = click.Button == TMouseButton::Left ? 0 : 1;
    // A double click is two presses in one request with no pause between them, so the browser
    // counts them as belonging together.
    for (int i = 0; i < (click.Double ? 2 : 1); ++i) {
      pointer.push_back({{"type", "pointerDown"}, {"button", button}});
      pointer.push_back({{"type", "pointerUp"}, {"button", button}});
    }
    json keys = json::array();
    if (click.Shift) keys.push_back({{"type", "keyDown"}, {"value", ShiftKey}});
    // Each tick of the two sources runs together: the key held over the clicks.
    while (keys.size() < pointer.size()) keys.push_back({{"type", "pause"}});
    // Falls one tick after the pointer's last action. For a single click the pointer has move,
    // down and up, the keys have Shift down and two pauses, and Shift comes up in the fourth tick,
    // after the button is released.
    if (click.Shift) keys.push_back({{"type", "keyUp"}, {"value", ShiftKey}});
    driver_->Act(json::array({{{"type", "key"}, {"id", "keyboard"}, {"actions", keys}},
                              {{"type", "pointer"},
                               {"id", "mouse"},
                               {"parameters", {{"pointerType", "mouse"}}},
                               {"actions", pointer}}}));
    AfterAct();
    return found[2];
  }

  // The browser's own drop-down under the keyboard, as a user works it.
  bool PickWithKeys(std::string_view selector, const std::vector<bool>& steps, bool take) override {
    Script("H.find(arguments[0]).focus();", {std::string(selector)});
    json actions = Chord("Alt+Down");
    for (const bool down : steps) {
      for (const json& stroke : Stroke(down ? "Down" : "Up")) actions.push_back(stroke);
    }
    for (const json& stroke : Stroke(take ? "Enter" : "Escape")) actions.push_back(stroke);
    driver_->Act(Keyboard(actions));
    return true;
  }

  // The page's clipboard holds text or nothing: both are the empty text.
  void EmptyClipboard(bool /*anEntryOfNoFormat*/) override {
    // Both outcomes call done. If a refusal did not, RunAsync would go on waiting for an answer
    // until the driver gave up.
    RunAsync("navigator.clipboard.writeText('').then(() => done(), () => done());");
  }

  // A field's own menu is the browser's, out of a page's reach; its
  // commands are the browser's keys for them.
  std::string UseEditMenu(std::string_view field, bool emptyClipboardWhileOpen,
                          const std::function<int(int)>& choose) override {
    static const std::pair<const char*, const char*> commands[] = {
        {"Отменить", "Ctrl+Z"},     {"Повторить", "Ctrl+Shift+Z"}, {"Вырезать", "Ctrl+X"},
        {"Копировать", "Ctrl+C"},   {"Вставить", "Ctrl+V"},        {"Удалить", "Delete"},
        {"Выделить всё", "Ctrl+A"},
    };
    Script("H.find(arguments[0]).focus();", {std::string(field)});
    if (emptyClipboardWhileOpen) EmptyClipboard(false);
    // The callback is told how many commands there are, 7, and has to return an index from 0 to 6,
    // as it is used without a check. The clipboard is emptied before this point, so that a paste
    // chosen here already meets an empty one.
    const auto& [name, keys] = commands[choose(static_cast<int>(std::size(commands)))];
    Press(keys);
    return name;
  }

  // The window as the browser draws it, at 1x in a window of the desktop's
  // size and again at a phone's width ("-phone" before ".png").
  bool Picture(std::string_view window, std::string_view file) override {
    const json frame = Script("return H.win(arguments[0]).parentElement;", {std::string(window)});
    const std::filesystem::path path = std::filesystem::path(PictureDir) / std::string(file);
    std::filesystem::path phone = path;
    phone.replace_filename(path.stem().string() + "-phone" + path.extension().string());
    bool written = Write(path, driver_->Screenshot(frame));
    driver_->SetWindowSize(412, 860);
    Settle();
    written = Write(phone, driver_->Screenshot(json())) && written;
    driver_->SetWindowSize(1280, 900);
    Settle();
    return written;
  }

  void UseScheme(TScheme scheme) override {
    driver_->DevTools(
        "Emulation.setEmulatedMedia",
        {{"features", json::array({{{"name", "prefers-color-scheme"},
                                    {"value", scheme == TScheme::Dark ? "dark" : ""}}})}});
    // The page redraws on its next frames; without waiting for them a colour read straight
    // afterwards could still be the old scheme's.
    Settle();
  }

  // The arguments are CSS pixels, while the canvas is stored in device pixels: at a ratio of 1.5,
  // x = 11 is 16.5 and reads column 16. The fourth value, the alpha, is dropped.
  TRgb PixelAt(std::string_view control, int x, int y) override {
    const json pixel = Script(
        "const e = H.find(arguments[0]);"
        "if (!e.matches('canvas')) throw new Error(arguments[0] + ' is no paint box');"
        "const ratio = devicePixelRatio;"
        "return [...e.getContext('2d').getImageData(Math.floor(arguments[1] * ratio), "
        "Math.floor(arguments[2] * ratio), 1, 1).data];",
        {std::string(control), x, y});
    return {pixel[0], pixel[1], pixel[2]};
  }

 private:
  void Start() {
    const std::string site = Environment("TARVELA_WEB_SITE", "");
    if (site.empty())
      throw std::runtime_error("TARVELA_WEB_SITE names no site of the page's test build");
    // The process id in the name keeps two test programs running side by side from taking each
    // other's downloads.
    downloads_ = std::filesystem::temp_directory_path() /
                 ("tarvela-web-downloads-" + std::to_string(getpid()));
    std::filesystem::create_directories(downloads_);
    driver_ = std::make_unique<TWebDriver>(site, downloads_.string());
    driver_->Open(driver_->PageAddress());
    // An opened page is not yet a running program, so this polls for three things: the module, its
    // test hook, and a main window that is shown. The typeof test comes first because naming an
    // undeclared Module would throw inside the page.
    const bool started = Wait(
        [this] {
          return driver_
              ->Run(
                  "return typeof Module !== 'undefined' && "
                  "typeof Module.tarvelaTestReset === 'function' && "
                  "document.querySelector('.tk-main:not([hidden])') !== null;")
              .get<bool>();
        },
        std::chrono::seconds(30));
    if (!started) throw std::runtime_error("the page's test build did not start in 30 s");
  }

  // Each script runs as a function of its own, so H does not outlast a call and the Prelude has to
  // go in front each time. The body reads its inputs from arguments and has to use return, or the
  // answer is null.
  json Script(std::string_view body, const json& arguments = json::array()) {
    return driver_->Run(std::string(Prelude) + std::string(body), arguments);
  }

  // WebDriver adds its callback after the arguments given: with one argument, the callback is
  // arguments[1]. The call ends when the body calls done, so each path through it has to, a
  // rejected promise included.
  json RunAsync(std::string_view body, const json& arguments = json::array()) {
    return driver_->RunAsync(
        std::string(Prelude) + "const done = arguments[arguments.length - 1];" + std::string(body),
        arguments);
  }

  // Offsets of 0 mean the element's middle, the very point Click checks for a covering window. The
  // mouse presses whatever lies on top there, so an element under another one would not get the
  // click.
  void ClickOn(const json& element) {
    driver_->Act(json::array(
        {{{"type", "pointer"},
          {"id", "mouse"},
          {"parameters", {{"pointerType", "mouse"}}},
          {"actions",
           json::array({{{"type", "pointerMove"}, {"origin", element}, {"x", 0}, {"y", 0}},
                        {{"type", "pointerDown"}, {"button", 0}},
                        {{"type", "pointerUp"}, {"button", 0}}})}}}));
  }

  // A file dialog the act opened is answered the browser's way: the file
  // to open given to the page's file input, a save taken from the
  // browser's downloads.
  void AfterAct() {
    // Without an answer there is no file to give or to fetch, so the act ends here and the page is
    // not asked.
    if (!answer_) return;
    const json waiting =
        json::parse(Script("return Module.tarvelaTestWaiting();").get<std::string>());
    if (waiting["open"] == true) {
      // The count is taken before the file is given. Taken afterwards, it could already include a
      // quick read, and the wait below would look for a change that had happened.
      const int answered = waiting["answered"];
      driver_->PickFile(Script("return document.querySelector('input.tk-file');"), *answer_);
      const bool read = Wait(
          [&] {
            return json::parse(Script("return Module.tarvelaTestWaiting();")
                                   .get<std::string>())["answered"] != answered;
          },
          std::chrono::seconds(10));
      EXPECT_TRUE(read) << "the page did not read " << *answer_;
    }
    if (waiting["save"] == true) TakeDownload();
  }

  // The browser's download, once whole, moved to the file asked for.
  void TakeDownload() {
    std::filesystem::path whole;
    const bool done = Wait(
        [&] {
          // Chromium writes under the ending .crdownload until the file is whole, so one such file
          // sends the poll round again. The method takes what it finds, which is why the folder
          // has to hold nothing from earlier saves.
          for (const auto& entry : std::filesystem::directory_iterator(downloads_)) {
            if (entry.path().extension() == ".crdownload") return false;
            whole = entry.path();
          }
          return !whole.empty();
        },
        std::chrono::seconds(10));
    // ASSERT leaves only this method; the test's failure is recorded, but AfterAct and its caller
    // carry on.
    ASSERT_TRUE(done) << "the browser downloaded nothing for " << *answer_;
    std::error_code failed;
    // A copy works even when the target is on another file system than the temporary folder, where
    // a rename would fail. The original is then removed, so the next save starts from an empty
    // folder.
    std::filesystem::copy_file(whole, *answer_, std::filesystem::copy_options::overwrite_existing,
                               failed);
    std::filesystem::remove(whole);
    EXPECT_FALSE(failed) << "the download cannot be put at " << *answer_ << ": "
                         << failed.message();
  }

  // Empties the folder but keeps it, because the browser was told at its start to save there.
  // Before Start the path is empty and there is nothing to clear.
  void ForgetDownloads() {
    if (downloads_.empty()) return;
    for (const auto& entry : std::filesystem::directory_iterator(downloads_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  // Lets the page draw what an act changed.
  void Settle() { RunAsync("requestAnimationFrame(() => requestAnimationFrame(() => done()));"); }

  // Empty bytes count as a failure, though the file is created or cut to nothing all the same.
  // Missing folders are not made, so the picture folder has to exist beforehand.
  static bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(file);
  }

  // TStopAtTheEnd ends the driver and removes the download folder, both of which are private.
  friend class TStopAtTheEnd;
  // Null until the first Reset, and again once the run is over.
  std::unique_ptr<TWebDriver> driver_;
  std::filesystem::path downloads_;
  // The path that serves the file dialogs, both for opening and for saving; without a value
  // AfterAct does nothing.
  std::optional<std::string> answer_;
  bool careless_ = false;
};

// Built on first use, which starts no browser yet, so a run that touches only the command line
// does without one.
TWebHands& WebHands() {
  static TWebHands hands;
  return hands;
}

// The browser, its driver and the site's server go once every test has
// run, while the test program still runs.
class TStopAtTheEnd final : public testing::Environment {
 public:
  void TearDown() override {
    TWebHands& hands = WebHands();
    // The driver goes before the folder it downloads into. In a run that never called Reset both
    // are unset and nothing happens.
    hands.driver_.reset();
    std::error_code ignored;
    if (!hands.downloads_.empty()) std::filesystem::remove_all(hands.downloads_, ignored);
  }
};
// GoogleTest owns the environment once it is registered, so it must not be deleted here. The
// variable exists for its initialiser, which registers it before main starts the tests.
const testing::Environment* const StopAtTheEnd =
    testing::AddGlobalTestEnvironment(new TStopAtTheEnd);

// A program run with its output read: stdout through a pipe, stderr from
// a file of its own.
TRun Run(const std::vector<std::string>& words, const std::vector<std::string>& environment) {
  int out[2];
  if (pipe(out) != 0) return {};
  // Errors go to a file because two pipes read one after the other could lock up: the child would
  // block on a full error pipe while this side still waited for its output.
  char errName[] = "/tmp/tarvela-web-stderr-XXXXXX";
  const int err = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> kept;
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string_view entry(*each);
    bool overridden = false;
    for (const std::string& given : environment) {
      // Compares the names before the "=": a given "PATH=/x" drops the inherited PATH entry, so
      // the child does not see the same name twice with two values.
      overridden =
          overridden || entry.substr(0, entry.find('=')) == given.substr(0, given.find('='));
    }
    if (!overridden) kept.emplace_back(entry);
  }
  for (const std::string& each : environment) kept.push_back(each);
  // The pointers are taken only now that kept is complete. Adding to the vector could move its
  // strings and leave earlier pointers dangling.
  std::vector<char*> envp;
  for (const std::string& each : kept) envp.push_back(const_cast<char*>(each.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to be closed before reading. While it is open the pipe
  // has no end, and the loop below would wait for good after the child had finished.
  close(out[1]);
  TRun run;
  if (failed == 0) {
    char buffer[65536];
    // All output is read before waitpid. A child with more to say than the pipe holds would block
    // on writing, and waiting for it first would not end.
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) run.Out.append(buffer, got);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1. If the program could not
    // be started at all, the whole result stays as TRun is built.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream said(errName, std::ios::binary);
    run.Err.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
  }
  close(out[0]);
  close(err);
  unlink(errName);
  return run;
}

}  // namespace

THands& Hands() { return WebHands(); }

// The words go to the program directly, with no shell between, so spaces, quotes and stars in an
// argument arrive unchanged.
TRun RunCli(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{TARVELA_CLI};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return Run(words, {});
}

TRun RunShell(const std::string& command) {
  const std::string folder = std::filesystem::path(TARVELA_CLI).parent_path().string();
  // Read from a file, as a line typed into the shell: a command longer
  // than the system takes as one argument (sh -c) is still one line.
  char name[] = "/tmp/tarvela-web-command-XXXXXX";
  const int file = mkstemp(name);
  if (file < 0) return {};
  const bool written =
      write(file, command.data(), command.size()) == static_cast<ssize_t>(command.size());
  close(file);
  TRun run;
  if (written) {
    run = Run({"sh", name}, {"PATH=" + folder + ":" + Environment("PATH", "/usr/bin:/bin")});
  }
  unlink(name);
  return run;
}
