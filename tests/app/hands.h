#pragma once

// The user's hands at the program's window, as the window's tests use them
// on every platform. A backend drives its real controls with the events a
// user's keyboard and mouse make there and reads back what they show; the
// tests say what the user does, in the user's terms.
//
// Controls are found by their designer names ("Edit1", "ComboBox3",
// "Button6", "TabSheet2"), menu items by theirs ("OpenRosterItem"), windows
// by their form names ("Form1", "ReplayForm", "OddsForm", "HelpForm",
// "SealForm"); a name that more
// than one window has is taken in the first of these that has it, or in
// the one named before it ("OddsForm.CommandEdit"). Texts are UTF-8; a lone UTF-16 surrogate,
// which a user may paste but is no character, is written as its own three
// bytes (0xED 0xA0..0xBF 0x80..0xBF). A text box's lines end with '\n'.
//
// A few questions ask what a platform has (Tab coming round, an end of
// its own, …): the hands answer for their backend, whose native.h says at
// its top what it has and lacks.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/battle_key.h"
#include "engine/exact.h"
#include "engine/odds.h"
#include "engine/rosters.h"
#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

class THands {
 public:
  virtual ~THands() = default;

  // The window as it opens: both teams and every text box empty, the
  // fields and selectors as described, "Состав" in front, no box caught.
  // The first call starts the program.
  virtual void Reset() = 0;

  // Gives the control the focus and types the text into it, character by
  // character ('\n' as the Enter key); "" types where the focus is.
  virtual void Type(std::string_view control, std::string_view text) = 0;
  // Empties a field the way a user does: select everything, press Delete.
  virtual void Erase(std::string_view control) = 0;
  // Puts the whole text into a field at once, over what it held, as
  // pasting it does: a long text is not typed key by key.
  virtual void Fill(std::string_view control, std::string_view text) = 0;
  // Gives the control the focus, as Tab reaching it does.
  virtual void Focus(std::string_view control) = 0;
  // Keys pressed where the focus is, or in an open drop-down list: a key
  // as ReadChord below reads it ("Ctrl+Shift+C").
  virtual void Press(std::string_view keys) = 0;
  // A click with the left button: on a control; on a tab sheet, on its tab.
  virtual void Click(std::string_view control) = 0;
  // Picks item `index` from a selector's drop-down list, as a click does.
  virtual void Pick(std::string_view selector, int index) = 0;
  // Chooses an item of the window's menu.
  virtual void Choose(std::string_view item) = 0;
  // Closes a window as the user closes it.
  virtual void Close(std::string_view window) = 0;
  // The program as started with these arguments ([--seed N] [ROSTER]),
  // on the window as it stands.
  virtual void StartWith(const std::vector<std::string>& arguments) = 0;
  // From now until the next Reset, every file dialog the program opens is
  // answered with this file, or cancelled when there is none.
  virtual void AnswerFileDialogs(std::optional<std::string> file) = 0;
  // Whether a dialog can be answered with what is no file (none, a
  // folder).
  virtual bool DialogsTakeAnyPath() { return true; }
  // A file as the program's messages name it: by the path it was given, or
  // on a page, which never sees the machine's paths, by its own name.
  virtual std::string FileShownAs(std::string_view path) { return std::string(path); }
  // The file dialogs opened since the last Reset or TakeFileDialogs.
  virtual std::vector<TFileDialog> TakeFileDialogs() = 0;
  // The clipboard, as another program pastes from it or copies to it.
  virtual std::string Clipboard() = 0;
  virtual void SetClipboard(std::string_view text) = 0;

  // What the control shows: a field's or a selector's text, a caption, a
  // text box's whole text.
  virtual std::string Text(std::string_view control) = 0;
  // Where a control stands in its parent's inside, and how large it is;
  // for a window, where its frame stands on the screen and how large its
  // inside is, below its menu bar.
  struct TPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TPlace&, const TPlace&) = default;
  };
  virtual TPlace Place(std::string_view control) = 0;
  // Whether a window stands on the screen where its description places
  // it.
  virtual bool WindowsStandWhereDescribed() { return true; }
  // Whether a label shows its whole caption within its place, on as many
  // lines as it needs, none of them cut.
  virtual bool ShowsWholeCaption(std::string_view label) = 0;
  // The height of the control's characters in pixels, and whether they
  // are bold.
  struct TFontShown {
    int Pixels = 0;
    bool Bold = false;
    friend bool operator==(const TFontShown&, const TFontShown&) = default;
  };
  virtual TFontShown Font(std::string_view control) = 0;
  // The items of a selector's drop-down list.
  virtual std::vector<std::string> Items(std::string_view selector) = 0;
  // The item a selector shows, -1 when its field shows no item's text.
  virtual int Selected(std::string_view selector) = 0;
  // Whether the control takes clicks and keys.
  virtual bool Enabled(std::string_view control) = 0;
  // How far a progress bar has come.
  virtual int Progress(std::string_view bar) = 0;
  // Where the character at `column` (in UTF-16 units) of a text box's line
  // `line` (counted from 0, between line breaks) stands from the box's left
  // edge, in pixels; none where the platform does not tell.
  virtual std::optional<int> CharacterLeft(std::string_view /*memo*/, int /*line*/,
                                           int /*column*/) {
    return std::nullopt;
  }
  // The first line a text box shows, counted from 0: 0 when it shows its
  // top.
  virtual int TopLine(std::string_view memo) = 0;
  // The selected part of a field's or a text box's text, from and to, in UTF-16 units
  // (the caret twice when nothing is selected).
  virtual std::pair<int, int> Selection(std::string_view control) = 0;
  // Whether Tab past the window's last control comes round to its first.
  virtual bool TabComesRound() { return true; }
  // Whether the program can end itself by its menu («Выход»).
  virtual bool ProgramQuits() { return true; }
  // Whether the platform keeps the program's texts from one run to the
  // next (a browser's storage); the desktop keeps its texts in files.
  virtual bool KeepsTexts() { return false; }
  // The name of the control that has the focus (a selector for its field),
  // or "" when none of the window's has it.
  virtual std::string Focused() = 0;
  // The name a screen reader hears for the control; none where the
  // platform keeps no names of the program's own (wine).
  virtual std::optional<std::string> AccessibleName(std::string_view control) = 0;
  // The menu bar: each menu's caption, then each of its items' as
  // "  Caption Shortcut" ("  &Открыть состав… Ctrl+O", "  &О программе "),
  // '&' before a caption's access key.
  virtual std::vector<std::string> MenuBar() = 0;
  // The tab sheet in front.
  virtual std::string SheetInFront() = 0;
  // Whether the control is shown on the screen.
  virtual bool Visible(std::string_view control) = 0;
  // The boxes the program showed since the last Reset or TakeBoxes.
  virtual std::vector<TMessageBox> TakeBoxes() = 0;

  // What the program holds: both teams as the battle sees them.
  virtual tarvela::TRosters Teams() = 0;
  // The key of the battle the run plays next.
  virtual tarvela::TBattleKey RunKey() = 0;
  // The odds window's run: whether its battles are being played, and its
  // figures once it has some.
  struct TOddsRun {
    bool Running = false;
    std::optional<tarvela::TOddsResult> Result;
    std::optional<tarvela::TExactResult> Exact;
  };
  virtual TOddsRun Odds() = 0;
  // Starts the run's sequence of battles at the key, as --seed does.
  virtual void SeekRun(const tarvela::TBattleKey& key) = 0;
  // Until the next Reset, a click on a button of the main window is counted
  // instead of doing what the button does.
  virtual void CountClicks() = 0;
  // The clicks counted since the last call, by the name of the button
  // clicked; one whose sender was not that button under "(another sender)".
  virtual std::map<std::string, int> TakeClicks() = 0;

  // Lets the program run, its windows answering, until the condition holds
  // or the time is up; whether it held.
  virtual bool Wait(const std::function<bool()>& until, std::chrono::milliseconds most) = 0;

  // A file of this machine as the program names it (under wine, through
  // drive Z:).
  virtual std::string Path(std::string_view file) = 0;

  // --- A careless user's acts, for the seeded random-input stream ---------
  // Around a stream: whatever modal window a stray act opens is closed
  // again so that the stream goes on, and the platform's notes of what it
  // cannot do for each act are kept quiet.
  virtual void BeginCarelessUse() = 0;
  virtual void EndCarelessUse() = 0;
  // Handles what waits in the message loop; an open drop-down list or
  // menu is closed first when asked.
  virtual void LetItRest(bool closeOpenLists) = 0;
  // The main window's controls shown now, tab sheets aside.
  virtual std::vector<std::string> ShownControls() = 0;
  enum class TMouseButton { Left, Middle };
  struct TClickAt {
    int X = 0, Y = 0;
    TMouseButton Button = TMouseButton::Left;
    bool Double = false, Shift = false;
  };
  // A click at a point of a control's inside ("Form1": of the main
  // window's), on whatever the mouse finds deepest there, which it names.
  virtual std::string ClickAt(std::string_view control, const TClickAt& click) = 0;
  // Opens a selector's drop-down list with Alt+Down, goes down (true) or
  // up a step for each of `steps`, then takes the item with Enter or
  // leaves the list with Escape; false when no list opened.
  virtual bool PickWithKeys(std::string_view selector, const std::vector<bool>& steps,
                            bool take) = 0;
  // Empties the clipboard; with `anEntryOfNoFormat` it holds an entry with
  // no format at all where the platform tells the two apart (Windows'
  // empty clipboard is both).
  virtual void EmptyClipboard(bool anEntryOfNoFormat) = 0;
  // Opens a field's or text box's own menu of edit commands, empties the
  // clipboard while it is open when asked, and takes the command that
  // `choose` picks from the number the menu offers; the command's name.
  virtual std::string UseEditMenu(std::string_view field, bool emptyClipboardWhileOpen,
                                  const std::function<int(int)>& choose) = 0;

  // Writes a picture of the window, as the screen shows it, as a PNG file
  // in the tests' picture folder; false when it could not be written.
  virtual bool Picture(std::string_view window, std::string_view file) = 0;
  // The platform's colours from now on: the user's own, or a dark scheme
  // (a dark palette on Qt, a high-contrast scheme on Windows).
  enum class TScheme { Own, Dark };
  virtual void UseScheme(TScheme scheme) = 0;
  // The colour the screen shows at a point of a control's inside.
  virtual TRgb PixelAt(std::string_view control, int x, int y) = 0;
};

// The hands of the platform the tests run on.
THands& Hands();

// --- Keys, as Press names them ------------------------------------------------

// "Enter", "Keypad Enter", "Space", "Tab", "Backspace", "Delete", "Insert",
// "Escape", "Left", "Right", "Up", "Down", "Home", "End", "PageUp",
// "PageDown", "F1", "F4", "F5", "F6", and a capital letter; each backend's
// hands press them their own way, by a switch that names every one.
enum class TKey {
  Enter,
  KeypadEnter,
  Space,
  Tab,
  Backspace,
  Delete,
  Insert,
  Escape,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F4,
  F5,
  F6,
  Letter
};

// A key and the modifiers held around it.
struct TChord {
  TKey Key = TKey::Enter;
  char Letter = 0;  // 'A' to 'Z' for TKey::Letter
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

// The key, after "Shift+", "Ctrl+" or "Alt+" for each modifier held
// ("Ctrl+Shift+C", "Alt+Down"); throws std::invalid_argument naming a
// modifier or a key it does not know.
TChord ReadChord(std::string_view keys);

// A path as the window's file dialogs give it (UTF-8) for the test's own
// file calls; a file's whole bytes, or "(no file)" where none can be read.
std::filesystem::path FileSystemPath(const std::string& path);
std::string ReadAll(const std::string& path);

// A run of the command line beside the window. Status -1 when it did not
// end within two minutes.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};
TRun RunCli(const std::vector<std::string>& arguments);
// A command the window shows, run as the platform's shell runs it (sh;
// cmd.exe), with the command line's folder first on PATH.
TRun RunShell(const std::string& command);

// --- What the tests build from the hands -----------------------------------

// A text box's lines: its text between line breaks (a break at the very end
// opens no line of its own).
std::vector<std::string> Lines(std::string_view control);

// Fills a side's name field and selectors by typing and clicks "Добавить".
void AddAttacker(std::string_view name, std::string_view className, std::string_view level);
void AddDefender(std::string_view name, std::string_view className, std::string_view level);
// "Name:class:level", split at the last two colons as the command line does.
void Enter(std::string_view fighter, bool attacker);

// The UTF-16 units of a text in the hands' UTF-8, lone surrogates kept.
std::u16string Units(std::string_view text);
