// The application object on Windows: the common controls and the dots per
// inch declared at start, the message loop, the program's title.

#include "toolkit/application.h"

#include <iostream>

#include "toolkit/win32/dpi.h"
#include "toolkit/win32/native.h"
// After <windows.h>, which native.h brings.
#include <shellapi.h>

class TApplication::TSystem {};

TApplication::TApplication() {
  if (Application != nullptr) throw Exception("Объект приложения уже создан");
  Application = this;
}

TApplication::~TApplication() {
  // The forms first, newest first; their windows go with them.
  while (!forms_.empty()) forms_.pop_back();
  system_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (system_ != nullptr) return;
  DeclareDpiAwareness();
  // The classes of the tab control, the progress bar and the standard
  // controls, in the themed look that the program's manifest asks for.
  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  // The icon resource MAINICON, when the program has one, is every
  // window's through the class of our windows.
  ContainerClass();
  system_ = std::make_unique<TSystem>();
}

void TApplication::Run() {
  if (system_ == nullptr) throw Exception("Приложение не начато: нет вызова Initialize");
  if (forms_.empty()) return;
  forms_.front()->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (HandleNavigation(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::vector<std::string> TApplication::Arguments(int /*argc*/, char** /*argv*/) {
  // The C runtime's argv is in the ANSI code page; the UTF-16 command line
  // holds every letter.
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

void TApplication::ReportStartError(std::string_view program, std::string_view caption,
                                    std::string_view text) {
  // The line for a console that started the program, or for a test that
  // reads its stderr.
  std::cerr << program << ": " << text << '\n' << std::flush;
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

std::string TApplication::DefaultTitle() {
  // The program file's name without its folder and extension.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) path.erase(0, slash + 1);
  const std::size_t dot = path.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) path.erase(dot);
  return Utf8(path);
}
