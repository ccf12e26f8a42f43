// The program's entry: the window, its message loop, and the standard error
// box for whatever escapes them. It reads no command line and always
// returns 0.

#include <exception>

#include "app/form1.h"
#include "toolkit/application.h"

int main() {
  TApplication application;
  try {
    Application->Initialize();
    Application->CreateForm(&Form1);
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
