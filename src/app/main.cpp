// The program's entry: what it is opened by, the window, its message loop,
// and the standard error box for whatever escapes them. A command line it
// cannot read is one line on stderr (and an error box on Windows, where
// nobody sees stderr) and the exit status 2. A page is opened by a link,
// which someone was sent: whatever is wrong with it, the window opens and
// says so (command_line.h). Otherwise it returns 0.

#include <exception>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/form1.h"
#include "input/input_error.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
  const std::optional<std::string> link = TApplication::StartLink();
  TStartOptions options;
  if (!link) {
    try {
      options = ParseStartOptions(TApplication::Arguments(argc, argv));
    } catch (const tarvela::TInputError& error) {
      TApplication::ReportStartError(WindowProgram, WindowTitle, error.what());
      return 2;
    }
  }

  TApplication application;
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
    if (link) {
      OpenStartLink(*Form1, *link);
    } else {
      ApplyStartOptions(*Form1, options);
    }
    Application->Run();
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (const std::exception& exception) {
    Application->ShowException(Exception(exception.what()));
  } catch (...) {
    // An exception that carries no message shows an empty box.
    Application->ShowException(Exception(""));
  }
  return 0;
}
