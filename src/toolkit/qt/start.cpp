// Starting Qt: a display that cannot be reached said in one Russian line,
// Qt's own texts in Russian, and the family that stands in for the form's.

#include "toolkit/qt/start.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What Qt said while it looked for a platform: held back, so that a failure
// reads as one line, and passed on as Qt would have said it otherwise.
struct THeldMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};

std::vector<THeldMessage>& HeldMessages() {
  static std::vector<THeldMessage> messages;
  return messages;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt found no platform it could start; it would abort after this.
    std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  HeldMessages().push_back({type, QByteArray(context.category), text});
}

// An environment variable as the message shows it: its value in «», with
// anything that is no printable character written as \xNN so that the
// message stays one line.
std::string Shown(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::string(name) + " не задан";
  std::string shown = std::string(name) + "=«";
  for (const char* p = value; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += *p;
    }
  }
  return shown + "»";
}

}  // namespace

std::string NoDisplayMessage() {
  return std::string(program_invocation_short_name) +
         ": окно не открыть: нет дисплея, к которому можно подключиться (" + Shown("DISPLAY") +
         ", " + Shown("WAYLAND_DISPLAY") + ", " + Shown("QT_QPA_PLATFORM") +
         "). Запустите программу в графическом сеансе.";
}

std::unique_ptr<QApplication> StartQApplication(int& argumentCount, char** arguments) {
  HeldMessages().clear();
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argumentCount, arguments);
  qInstallMessageHandler(previous);
  for (const THeldMessage& message : HeldMessages()) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
    previous(message.Type, context, message.Text);
  }
  HeldMessages().clear();
  return application;
}

QString SubstituteFamily(const QString& family) {
  // Liberation Sans keeps Arial's widths, which are those of the form's
  // family in its TrueType form; DejaVu Sans, fontconfig's own choice, is
  // about a tenth wider and clips the items of the selectors.
  if (family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Sans");
  }
  return family;
}

void PrepareQApplication() {
  static bool prepared = false;
  if (prepared || QCoreApplication::instance() == nullptr) return;
  prepared = true;

  // The window is Russian whatever the locale, and so are Qt's own texts.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;  // without the translations Qt's texts stay English
  }
}
