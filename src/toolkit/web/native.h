#pragma once

// The web backend: the page's own HTML controls, in a browser, through
// Emscripten.
//
// Has:
//  - every control as the page's own element, the menu bar with its
//    shortcuts and arrow keys;
//  - files dropped on the main window: OnDropFiles, one file read, several
//    only named;
//  - a start by a link, the address's part after '#' (StartLink), and the
//    address kept a link to what the window holds (KeepLink, LinkChanged);
//    links open the page's own address (PageAddress);
//  - the clipboard written, where the browser allows it (a warning says
//    when it does not);
//  - file dialogs as the browser's file picker, which gives only the files
//    the user picks, and a save as a download; a file is known by that
//    name (UserFileName);
//  - texts kept for the program from one run to the next, in the site's
//    local storage (KeepsTexts, KeepText, KeptTexts);
//  - the names a screen reader says, from the page's labels and its own;
//  - the reader's colour scheme, a dark one included;
//  - a layout of its own on a narrow or a touch screen.
// Lacks:
//  - reading the system's clipboard: ClipboardText gives back what the
//    program itself last copied (pasting into a field is the browser's);
//  - Tab coming round: past the window's last control it goes on to the
//    rest of the page, as on any page;
//  - Ctrl+Tab, Ctrl+PgDn and their fellows between the sheets, which the
//    browser keeps for its own tabs;
//  - an end of its own: a page cannot close its tab (CanQuit is false);
//  - windows where their descriptions place them: the main window stands
//    at the top of the page, the others beside it as dialogs of the page;
//  - where a character of a text box stands, which the page cannot read;
//  - a command line, and files other than those the user picks or drops.
//
// This header is the peer: the page's element behind each control, reached
// through emscripten::val. Only this backend includes it. Text goes into
// the page as text (`value`, `textContent`), never as markup, so a name
// that looks like HTML shows as typed.

#include <emscripten/val.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/form.h"

using emscripten::val;

// The toolkit's UTF-8 as the page's UTF-16 strings and back, by the one
// conversion of platform/utf16.h: a stray byte becomes U+FFFD, and a lone
// surrogate keeps its own three bytes, which no UTF-8 reader takes, so that
// a text pasted with one is refused instead of being taken changed.
val ToJs(std::string_view text);
std::string FromJs(const val& text);

val Document();
// A new element of the tag, appended to `parent` unless that is undefined.
val MakeElement(std::string_view tag, const val& parent);
// A name unique in the page, for an element's id.
std::string NewElementId();

// A handler of the page's events, given to addEventListener as an object
// whose handleEvent the page calls (text.cpp). It runs the handler with the
// event, and stops listening when it goes.
class TListener {
 public:
  TListener(val target, std::string_view type, std::function<void(val)> handler);
  ~TListener();
  TListener(const TListener&) = delete;  // the page holds its address
  TListener& operator=(const TListener&) = delete;

  void Run(val event) { handler_(std::move(event)); }

 private:
  val target_;
  val type_;
  val handle_ = val::undefined();
  std::function<void(val)> handler_;
};

// Listens to the target's events of that type for as long as the owner
// keeps the listener.
std::unique_ptr<TListener> Listen(const val& target, std::string_view type,
                                  std::function<void(val)> handler);

class TPeer {
 public:
  explicit TPeer(val element) : element_(std::move(element)) {}
  virtual ~TPeer();
  TPeer(const TPeer&) = delete;  // one element, one owner
  TPeer& operator=(const TPeer&) = delete;

  val Element() const { return element_; }
  // Where the children of the control stand: the element itself unless a
  // control has an inside of its own.
  virtual val Inside() const { return element_; }

  // Handlers the element's events run, removed with it.
  void Keep(std::unique_ptr<TListener> listener) { listeners_.push_back(std::move(listener)); }

 private:
  val element_;
  std::vector<std::unique_ptr<TListener>> listeners_;
};

// A window's peer: the frame (the page's main window, or a dialog in the
// page for a secondary window) with its title, the menu bar and the client
// area where the controls stand.
class TFormPeer final : public TPeer {
 public:
  TFormPeer(val frame, val title, val menuBar, val client, bool secondary);
  ~TFormPeer() override;

  val Frame() const { return frame_; }
  val Title() const { return title_; }
  val MenuBar() const { return menuBar_; }
  bool Secondary() const { return secondary_; }
  // Shows the menu bar, once the window has a menu.
  void ShowMenuBar();

 private:
  val frame_;
  val title_;
  val menuBar_;
  bool secondary_;
};

// The controls of a window's inside that Tab reaches now, in the order the
// page holds them, which is the window's tab order (form.cpp).
std::vector<val> TabStops(const val& inside);

inline val Native(const TControl& control) { return control.Peer().Element(); }
inline val NativeInside(const TControl& control) { return control.Peer().Inside(); }

// What the user last asked of the window by a menu command or a button,
// for an answer that the page gives later than the handler can wait: a
// file the user picks is read while the handler has long ended, and the
// same command then runs again with its dialog answered (dialogs.cpp).
// The action is cleared when what it belongs to goes.
void SetUserAction(const void* owner, std::function<void()> action);
void ForgetUserAction(const void* owner);

// Hands the file at `path` to the browser as a download of its own name
// once the running handler has ended, as a save dialog's file is; a file a
// save dialog gave out is offered once (dialogs.cpp).
void OfferDownload(const std::string& path);
// A file the user gives the page, picked or dropped, is read into the
// module's memory as /uploads/NAME, its own name, and /uploads is made the
// working folder, so that whatever the program says of the file names it
// as the user knows it; `done` then gets NAME. A folder dropped becomes an
// empty folder of its name, which the program refuses as it refuses any
// folder, and a file the browser cannot read is not there at all. Of a
// file larger than UploadLimit only that much is read, which keeps the
// page alive with a file of gigabytes and is still far more than any
// program here takes, so the file is refused by its size alike (dialogs.cpp).
inline constexpr std::size_t UploadLimit = std::size_t{64} << 20;
void Upload(const val& file, bool folder, std::function<void(const std::string& name)> done);
// The folder the files given to the page are in, made the working one.
std::filesystem::path UploadFolder();
