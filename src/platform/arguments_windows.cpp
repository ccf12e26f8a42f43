// <windows.h> comes before the other Windows headers, which need it.
#include <windows.h>

#include <shellapi.h>

#include "arguments.h"
#include "utf16.h"

namespace tarvela {

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(std::wstring_view(words[i])));
  LocalFree(words);
  return arguments;
}

}  // namespace tarvela
