// The file dialogs and the clipboard on Windows: the common dialogs of
// comdlg32, starting in the user's Documents, and the clipboard's text as
// UTF-16 with "\r\n" line breaks.

#include "toolkit/dialogs.h"
#include "toolkit/exception.h"
#include "toolkit/win32/native.h"

// After <windows.h>, which it needs.
#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

namespace {

// "Составы (*.json)|*.json|Все файлы (*)|*" as the dialog takes it: each
// part ended by a NUL, the whole by another, and several patterns of one
// filter separated by ';' where the toolkit separates them by blanks.
std::wstring FilterOf(std::string_view filter) {
  if (filter.empty()) return {};
  std::wstring result = Utf16(filter);
  bool pattern = false;
  for (wchar_t& c : result) {
    if (c == L'|') {
      c = L'\0';
      pattern = !pattern;
    } else if (pattern && c == L' ') {
      c = L';';
    }
  }
  result.push_back(L'\0');
  return result;
}

// The clipboard, opened for this program's use; another program may hold
// it for a moment.
class TOpenClipboard {
 public:
  TOpenClipboard() {
    for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
      open_ = OpenClipboard(Owner()) != FALSE;
      if (!open_) Sleep(10);
    }
  }
  ~TOpenClipboard() {
    if (open_) CloseClipboard();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;

  bool Open() const { return open_; }

 private:
  // The clipboard's owner: a window that only receives messages.
  static HWND Owner() {
    static const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, GetModuleHandleW(nullptr), nullptr);
    return owner;
  }

  bool open_ = false;
};

}  // namespace

std::optional<std::string> ShowStandardFileDialog(const TForm* owner, const TFileDialog& dialog) {
  const std::wstring title = Utf16(dialog.Title);
  const std::wstring filter = FilterOf(dialog.Filter);
  const std::wstring extension = Utf16(dialog.DefaultExt);
  // Room for the longest path Windows takes.
  std::wstring file(32768, L'\0');
  std::wstring proposed = Utf16(dialog.FileName);
  for (wchar_t& c : proposed) {
    if (c == L'/') c = L'\\';
  }
  proposed.copy(file.data(), file.size() - 1);
  // A name without a folder is proposed in the user's Documents, not in
  // the folder the program was started from (Program Files, where a save
  // cannot go).
  wchar_t documents[MAX_PATH]{};
  const bool inDocuments =
      proposed.find(L'\\') == std::wstring::npos &&
      SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) == S_OK;

  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = owner != nullptr ? Native(*owner) : GetActiveWindow();
  box.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  box.nFilterIndex = 1;
  box.lpstrFile = file.data();
  box.nMaxFile = static_cast<DWORD>(file.size());
  box.lpstrTitle = title.empty() ? nullptr : title.c_str();
  box.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  box.lpstrInitialDir = inDocuments ? documents : nullptr;
  box.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  const bool open = dialog.Kind == TFileDialogKind::Open;
  box.Flags |= open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT;
  if ((open ? GetOpenFileNameW(&box) : GetSaveFileNameW(&box)) == FALSE) return std::nullopt;
  file.resize(file.find(L'\0'));
  return Utf8(file);
}

void SetClipboardText(std::string_view text) {
  const std::wstring wide = WideWithCrLf(text);
  const TOpenClipboard clipboard;
  if (!clipboard.Open()) throw Exception("Буфер обмена занят другой программой");
  EmptyClipboard();
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw Exception("Не хватает памяти для буфера обмена");
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  // The clipboard owns the memory from here on, unless it refuses it.
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
}

std::string ClipboardText() {
  const TOpenClipboard clipboard;
  if (!clipboard.Open()) return {};
  const HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (memory == nullptr) return {};
  const auto* text = static_cast<const wchar_t*>(GlobalLock(memory));
  if (text == nullptr) return {};
  // What a program put there may lack the closing NUL: no further than its
  // memory goes.
  const std::size_t most = GlobalSize(memory) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < most && text[length] != L'\0') ++length;
  std::string result = Utf8WithoutCr({text, length});
  GlobalUnlock(memory);
  return result;
}
