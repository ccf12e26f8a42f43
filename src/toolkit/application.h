#pragma once

// The application object: it starts the window system, creates the forms
// and owns them, runs the message loop and shows exceptions in the standard
// error box.
//
// One object serves the program's whole run, and `Application` points to
// it while it lives. The entry keeps it as a local object so that the forms
// and the window system go before the process's static objects do.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;  // there is one message loop
  TApplication& operator=(const TApplication&) = delete;

  // Starts the window system unless it already runs (as under a test
  // harness). Reads no command line. Takes the picture under the resource
  // name MAINICON, when the program has one, as every window's icon.
  void Initialize();

  // Creates a form of the class given, stores it in *reference and fires
  // its OnCreate. The first form created is the one Run shows.
  template <class TFormClass>
  void CreateForm(TFormClass** reference) {
    auto form = std::make_unique<TFormClass>(this);
    TFormClass* created = form.get();
    *reference = created;
    Adopt(std::move(form));
    created->DoCreate();
  }

  // Shows the first form and runs the message loop until it is closed.
  void Run();

  // The standard error box: the exception's message under the title.
  void ShowException(const Exception& exception) const;
  // The same box, shown by the application object if there is one.
  static void ShowExceptionBox(const Exception& exception);

  // The program's arguments in UTF-8, its own name left out, as
  // platform/arguments.h reads them (on Windows from the UTF-16 command
  // line, since argv there is in the ANSI code page and loses every letter
  // outside it).
  static std::vector<std::string> Arguments(int argc, char** argv);

  // A command line the program cannot read, said before any window exists:
  // "PROGRAM: TEXT" as one line on stderr; on Windows, where a window
  // program has no console to show that line, in an error box as well,
  // under the caption given.
  static void ReportStartError(std::string_view program, std::string_view caption,
                               std::string_view text);

  // The address of the program's page, up to where a link's '#' goes: in a
  // browser the page's own; on the desktop the site the build was given
  // (TARVELA_SITE_URL), none when it was given none.
  static std::optional<std::string> PageAddress();

  // The link the program was opened by, its part after '#': in a browser
  // the page's address fragment, "" when it has none; none on the
  // desktop, where a program is started by its command line (Arguments).
  // A page reloaded is opened by the link it last kept (KeepLink), unless
  // its address was made another link in the meantime.
  static std::optional<std::string> StartLink();

  // Where the program is opened by a link, keeps a link to what its window
  // holds: `link` gives its part after '#' ("" for none) and is asked again
  // after each LinkChanged, so that the page's address is that link, to be
  // copied as it stands, and a reload opens it again. The address follows
  // at most a few times a second, as a browser lets a page change it; what
  // changed since is kept for the tab as the page goes. A desktop program,
  // started again by its command line, keeps none. An empty function
  // stops it.
  void KeepLink(std::function<std::string()> link);
  void LinkChanged();

  // Whether the program can end itself, as a window's «Выход» does: a
  // desktop program can; a page cannot close the browser's tab, which is
  // the user's to close.
  static bool CanQuit();

  // Defaults to the program's file name.
  std::string Title() const;
  void SetTitle(std::string title) { title_ = std::move(title); }

 private:
  // The build's check that a backend writes all of its side (contract.cpp).
  friend class TToolkitContract;

  // The backend's window system, started by Initialize, and its end, which
  // the backend writes where TSystem is whole.
  class TSystem;
  struct TSystemEnd {
    void operator()(TSystem* system) const;
  };

  void Adopt(std::unique_ptr<TForm> form);

  // The backend's side (see toolkit/backend.h).
  // Whether a window system runs, ours or one already started (as under a
  // test harness).
  bool Started() const;
  // Runs the message loop until the first form is closed.
  void RunMessageLoop();
  static std::string DefaultTitle();

  std::unique_ptr<TSystem, TSystemEnd> system_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::string title_;
};

extern TApplication* Application;
