// The standard message box on Windows: the system's own, owned by the
// active window so that it stays in front of it.

#include "toolkit/message_box.h"

#include "toolkit/win32/native.h"

void ShowStandardMessageBox(const TMessageBox& box) {
  UINT icon = MB_ICONINFORMATION;
  if (box.Type == TMsgDlgType::mtWarning) icon = MB_ICONWARNING;
  if (box.Type == TMsgDlgType::mtError) icon = MB_ICONERROR;
  MessageBoxW(GetActiveWindow(), Utf16(box.Text).c_str(), Utf16(box.Caption).c_str(), MB_OK | icon);
}
