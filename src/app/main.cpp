// The program's entry: its command line (command_line.h), the window, its
// message loop, and the standard error box for whatever escapes them. A
// command line it cannot read is one line on stderr (and an error box on
// Windows, where nobody sees stderr) and the exit status 2;
// otherwise it returns 0.

#include <exception>

#include "app/command_line.h"
#include "app/form1.h"
#include "input/input_error.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
  TStartOptions options;
  try {
    options = ParseStartOptions(TApplication::Arguments(argc, argv));
  } catch (const tarvela::TInputError& error) {
    TApplication::ReportStartError(WindowProgram, WindowTitle, error.what());
    return 2;
  }

  TApplication application;
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
    ApplyStartOptions(*Form1, options);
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
