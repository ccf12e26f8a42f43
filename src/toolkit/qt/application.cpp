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

void TApplication::TSystemEnd::operator()(TSystem* system) const { delete system; }

void TApplication::Initialize() {
  if (QCoreApplication::instance() == nullptr) system_.reset(new TSystem);
  PrepareQApplication();
  const QString icon = QStringLiteral(":/MAINICON");
  if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
}

bool TApplication::Started() const {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void TApplication::RunMessageLoop() { QApplication::exec(); }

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
