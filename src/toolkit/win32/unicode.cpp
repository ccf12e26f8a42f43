// The line breaks of UTF-16 text across the Win32 boundaries that break
// lines with "\r\n", and the text a window shows; the conversion itself is
// platform/utf16.h's.

#include "toolkit/win32/native.h"

std::wstring WideWithCrLf(std::string_view text) {
  const std::wstring wide = Utf16(text);
  std::wstring result;
  result.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    if (c == L'\n') result.push_back(L'\r');
    result.push_back(c);
  }
  return result;
}

std::string Utf8WithoutCr(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    result.push_back(text[i]);
  }
  return Utf8(result);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}
