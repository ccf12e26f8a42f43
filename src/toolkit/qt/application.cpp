// The application object on Qt 6 Widgets: the QApplication, the program's
// icon, the message loop. Starting Qt itself is start.cpp's.

#include "toolkit/application.h"

#include <iostream>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cerrno>

#include "toolkit/qt/start.h"

class TApplication::TSystem {
 public:
  // The window system keeps a reference to these for its whole life.
  int argumentCount = 1;
  char* arguments[2] = {program_invocation_name, nullptr};
  std::unique_ptr<QApplication> application = StartQApplication(argumentCount, arguments);
};

TApplication::TApplication() {
  if (Application != nullptr) throw Exception("Объект приложения уже создан");
  Application = this;
}

TApplication::~TApplication() {
  // The forms first, newest first, then the window system under them.
  while (!forms_.empty()) forms_.pop_back();
  system_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (QCoreApplication::instance() == nullptr) system_ = std::make_unique<TSystem>();
  PrepareQApplication();
  const QString icon = QStringLiteral(":/MAINICON");
  if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
}

void TApplication::Run() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw Exception("Приложение не начато: нет вызова Initialize");
  }
  if (forms_.empty()) return;
  forms_.front()->Show();
  QApplication::exec();
}

std::vector<std::string> TApplication::Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

void TApplication::ReportStartError(std::string_view program, std::string_view /*caption*/,
                                    std::string_view text) {
  std::cerr << program << ": " << text << '\n';
}

std::string TApplication::DefaultTitle() {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationName().toStdString();
  }
  return program_invocation_short_name;
}
