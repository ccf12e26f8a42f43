// The application object's part that is the same on every platform: the
// forms it owns, its title and its standard error box. Starting the window
// system and the message loop are the backend's (qt/, win32/).

#include "toolkit/application.h"

#include "toolkit/message_box.h"

TApplication* Application = nullptr;

void TApplication::Adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

std::string TApplication::Title() const { return title_.empty() ? DefaultTitle() : title_; }

void TApplication::ShowException(const Exception& exception) const {
  ShowMessageBox(TMsgDlgType::mtError, Title(), exception.Message());
}

void TApplication::ShowExceptionBox(const Exception& exception) {
  const std::string title = Application != nullptr ? Application->Title() : DefaultTitle();
  ShowMessageBox(TMsgDlgType::mtError, title, exception.Message());
}
