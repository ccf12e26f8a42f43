// The application object's part that is the same on every platform: the
// one object of the run, the forms it owns, the first form shown before
// the loop runs, the arguments, its title and its standard error box.
// Starting the window system and the message loop are the backend's (qt/,
// win32/).

#include "toolkit/application.h"

#include "platform/arguments.h"
#include "toolkit/message_box.h"

TApplication* Application = nullptr;

TApplication::TApplication() {
  if (Application != nullptr) throw Exception("Объект приложения уже создан");
  Application = this;
}

TApplication::~TApplication() {
  // The forms first, newest first, their windows with them; then the
  // window system under them.
  while (!forms_.empty()) forms_.pop_back();
  system_.reset();
  Application = nullptr;
}

void TApplication::Run() {
  if (!Started()) throw Exception("Приложение не начато: нет вызова Initialize");
  if (forms_.empty()) return;
  forms_.front()->Show();
  RunMessageLoop();
}

std::vector<std::string> TApplication::Arguments(int argc, char** argv) {
  std::vector<std::string> arguments = tarvela::ProgramArguments(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

std::string TApplication::Title() const { return title_.empty() ? DefaultTitle() : title_; }

void TApplication::ShowException(const Exception& exception) const {
  ShowMessageBox(TMsgDlgType::mtError, Title(), exception.Message());
}

void TApplication::ShowExceptionBox(const Exception& exception) {
  const std::string title = Application != nullptr ? Application->Title() : DefaultTitle();
  ShowMessageBox(TMsgDlgType::mtError, title, exception.Message());
}
