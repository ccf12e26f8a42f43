#include "toolkit/application.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <cerrno>

#include "toolkit/message_box.h"

TApplication* Application = nullptr;

namespace {

// The window system keeps a reference to these for its whole life.
int argumentCount = 1;
char* arguments[] = {program_invocation_name, nullptr};

}  // namespace

TApplication::TApplication() {
  if (Application != nullptr) throw Exception("Объект приложения уже создан");
  Application = this;
}

TApplication::~TApplication() {
  // The forms first, newest first, then the window system under them.
  while (!forms_.empty()) forms_.pop_back();
  ownQApplication_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (QCoreApplication::instance() == nullptr) {
    ownQApplication_ = std::make_unique<QApplication>(argumentCount, arguments);
  }
  const QString icon = QStringLiteral(":/MAINICON");
  if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (mainForm_ == nullptr) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw Exception("Приложение не начато: нет вызова Initialize");
  }
  if (mainForm_ == nullptr) return;
  mainForm_->show();
  QApplication::exec();
}

std::string TApplication::Title() const {
  if (!title_.empty()) return title_;
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationName().toStdString();
  }
  return program_invocation_short_name;
}

void TApplication::ShowException(const Exception& exception) const {
  ShowMessageBox(TMsgDlgType::mtError, Title(), exception.Message());
}

void TApplication::ShowExceptionBox(const Exception& exception) {
  if (Application != nullptr) {
    Application->ShowException(exception);
  } else {
    ShowMessageBox(TMsgDlgType::mtError, program_invocation_short_name, exception.Message());
  }
}
