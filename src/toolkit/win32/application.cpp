// The application object on Windows: the common controls and the dots per
// inch declared at start, the message loop, the program's title.

#include "toolkit/application.h"

#include <iostream>

#include "toolkit/win32/dpi.h"
#include "toolkit/win32/native.h"

class TApplication::TSystem {};

void TApplication::TSystemEnd::operator()(TSystem* system) const { delete system; }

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
  system_.reset(new TSystem);
}

bool TApplication::Started() const { return system_ != nullptr; }

void TApplication::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (HandleNavigation(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TApplication::ReportStartError(std::string_view program, std::string_view caption,
                                    std::string_view text) {
  // The line for a console that started the program, or for a test that
  // reads its stderr.
  std::cerr << program << ": " << text << '\n' << std::flush;
  MessageBoxW(nullptr, Utf16(text).c_str(), Utf16(caption).c_str(), MB_OK | MB_ICONERROR);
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
