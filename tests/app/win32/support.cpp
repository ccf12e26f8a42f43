/*
 * Keeps one application and its form alive inside the test's own process and drives their native
 * windows with messages. StartWindow builds them once and diverts message boxes into a list, which
 * TakeBoxes hands over; ResetWindow returns the form to a known state. The acting helpers send or
 * post to a window and then call Pump, which empties the message queue before the test looks. The
 * reading helpers ask the windows themselves for text, focus and place. The rest runs other
 * programs with their output captured and saves a window as a picture.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Null until StartWindow fills it, which is also how StartWindow knows it has run.
std::unique_ptr<TApplication>& TheApplication() {
  static std::unique_ptr<TApplication> application;
  return application;
}

std::vector<TMessageBox>& Boxes() {
  static std::vector<TMessageBox> boxes;
  return boxes;
}

// Goes straight to the window, past the message loop: HandleNavigation does not see the key and no
// character follows. That is enough for Delete, which a text box handles on the key press.
void SendKey(HWND window, WORD key) {
  SendMessageW(window, WM_KEYDOWN, key, 1);
  SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

// A selector's text lives in an inner field with a window of its own, so typing and selecting must
// go there.
HWND TypingTarget(const TControl* control) {
  if (const auto* box = dynamic_cast<const TComboBox*>(control)) return FieldOf(*box);
  return Native(*control);
}

void StartWindow() {
  if (TheApplication() != nullptr) return;
  // Set before the application exists, so that boxes shown during its start are recorded too.
  SetMessageBoxSeam([](const TMessageBox& box) { Boxes().push_back(box); });
  TheApplication() = std::make_unique<TApplication>();
  Application->Initialize();
  Application->CreateForm(&Form1);
  Form1->Show();
  Pump();
}

void ResetWindow() {
  StartWindow();
  ShowSheet(Form1->TabSheet1);
  Click(Form1->Button3);
  Click(Form1->Button4);
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) edit->SetText("");
  for (TComboBox* box : {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
    box->SetItemIndex(0);
  }
  for (TMemo* memo : {Form1->Memo3, Form1->Memo4}) SetWindowTextW(Native(*memo), L"");
  Pump();
  // Comes last, after Pump, so that boxes raised by the reset's own clicks are not taken for the
  // test's.
  Boxes().clear();
}

// Leaves the list empty, so each box is handed out once.
std::vector<TMessageBox> TakeBoxes() { return std::exchange(Boxes(), {}); }

void Pump() {
  MSG message;
  // Peeking does not wait: the loop ends as soon as the queue is empty.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Dropped so that a request to quit does not end the test's message handling.
    if (message.message == WM_QUIT) continue;
    // The program's navigation looks first; a key it takes never reaches the control.
    if (HandleNavigation(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TypeText(const TControl* control, std::string_view text) {
  const HWND target = TypingTarget(control);
  SetFocus(target);
  for (const char16_t unit : Units(text)) {
    const auto c = static_cast<wchar_t>(unit);
    if (c == L'\n') {
      // Sent messages skip TranslateMessage, so the '\r' that Enter would produce is sent by hand
      // between press and release.
      SendMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
      SendMessageW(target, WM_CHAR, L'\r', 1);
      SendMessageW(target, WM_KEYUP, VK_RETURN, 0xC0000001);
    } else {
      SendMessageW(target, WM_CHAR, c, 1);
    }
  }
  Pump();
}

void EraseField(const TControl* control) {
  const HWND target = TypingTarget(control);
  SetFocus(target);
  // From 0 to -1 selects everything, so the one Delete that follows empties the field.
  SendMessageW(target, EM_SETSEL, 0, -1);
  SendKey(target, VK_DELETE);
  Pump();
}

// Posts the key so that it passes HandleNavigation in Pump. The modifiers are set before and
// cleared after, because they are read while the key is handled.
void PressKey(WORD key, bool shift, bool control) {
  BYTE keys[256]{};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  SetKeyboardState(keys);
  const HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
  Pump();
  keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

void Click(const TControl* button) {
  SendMessageW(Native(*button), BM_CLICK, 0, 0);
  Pump();
}

void ShowSheet(TTabSheet* sheet) {
  const HWND tabs = Native(*Form1->PageControl1);
  // The position in the list below must match the order of the tabs.
  int index = -1;
  for (int i = 0; TTabSheet * each : {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3}) {
    if (each == sheet) index = i;
    ++i;
  }
  RECT tab{};
  TabCtrl_GetItemRect(tabs, index, &tab);
  // Aims at the middle of the tab: edges at 2 and 62 give 32. A real click makes the tab control
  // switch pages itself.
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
  Pump();
}

std::string TextOf(HWND window) {
  // The extra unit is for the terminator; the returned length then cuts it off.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

std::vector<std::string> LinesOf(const TMemo* memo) {
  // Lines end with "\r\n" in a Windows text box; a break at the very end
  // opens no line of its own.
  std::string text = TextOf(Native(*memo));
  std::vector<std::string> lines;
  while (!text.empty()) {
    // "a\r\n\r\nb" gives "a", "" and "b", "a\r\n" gives only "a", and an empty text gives no
    // lines.
    const std::size_t end = text.find("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string::npos) break;
    text.erase(0, end + 2);
  }
  return lines;
}

std::string FocusedName() {
  const HWND focus = GetFocus();
  std::string name;
  for (const TControlDescription& entry : Form1Description.Controls) {
    const auto* control = dynamic_cast<TControl*>(Form1->FindComponent(entry.Name));
    const HWND window = Native(*control);
    // The deepest control that holds the focus: a selector for its field.
    if (window == focus || IsChild(window, focus)) {
      // Later matches replace earlier ones, so the last entry in the description that holds the
      // focus wins. A sheet never gives its name.
      if (entry.Kind != TControlKind::TabSheet) name = entry.Name;
    }
  }
  // A secondary window's control goes by its own name: the deepest window
  // that holds the focus and is one of the toolkit's controls.
  for (HWND at = focus; name.empty() && at != nullptr; at = GetParent(at)) {
    // Climbs from the focused window, passing windows that are not the toolkit's and forms. The
    // name stays empty if nothing fits.
    const TPeer* peer = PeerOf(at);
    if (peer == nullptr || dynamic_cast<TForm*>(&peer->Control()) != nullptr) continue;
    name = peer->Control().Name();
  }
  return name;
}

RECT PlaceOf(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  // Treats the rectangle as two corner points and moves both from screen coordinates into the
  // parent's.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// "/tmp/a.png" becomes "Z:\tmp\a.png"; a path without a leading slash is returned unchanged.
std::wstring WindowsPath(std::string_view path) {
  std::wstring wide = Utf16(path);
  if (!wide.starts_with(L"/")) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + wide;
}

TProgramRun RunProgram(std::string_view program, const std::vector<std::string>& arguments) {
  std::wstring commandLine = L"\"" + WindowsPath(program) + L"\"";
  for (const std::string& argument : arguments) {
    // The test's arguments hold no quotes or backslashes to escape.
    if (argument.find_first_of("\"\\") != std::string::npos) {
      throw std::invalid_argument("argument needs escaping: " + argument);
    }
    // Quotes keep blanks inside one argument and let an empty argument survive.
    commandLine += L" \"" + Utf16(argument) + L"\"";
  }
  return RunCommandLine(std::move(commandLine));
}

namespace {

// Reads a pipe to its end.
std::string ReadAllOf(HANDLE pipe) {
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace

TProgramRun RunCommandLine(std::wstring commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe");
  }
  // The child must inherit only the writing ends; the reading ends stay with this process.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // The system may write into the command line's buffer, which is why the string is taken by
  // value.
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  // A pipe ends only when its last writer closes. With these copies open, the reads below would
  // wait forever.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("CreateProcess failed: " + std::to_string(GetLastError()));
  }
  TProgramRun run;
  // The error pipe is read beside the output, so that neither fills up
  // while the other is waited on.
  std::thread errors([&] { run.Error = ReadAllOf(errRead); });
  run.Output = ReadAllOf(outRead);
  errors.join();
  CloseHandle(outRead);
  CloseHandle(errRead);
  // Waits only after both pipes are drained, since a child blocked on a full pipe would never end.
  // The exit code is final only after this.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.ExitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

void SavePicture(HWND window, const std::wstring& file) {
  // Paints the window and its children at once, so the copy below shows their present state.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT inside{};
  GetClientRect(window, &inside);
  const int width = inside.right;
  const int height = inside.bottom;

  // The window as the screen shows it, copied into a bitmap of our own.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  const HDC screen = GetDC(window);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // The bitmap must be taken out of the device context before it is used elsewhere or deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(window, screen);

  const bool saved = SaveBitmapAsPng(bitmap, file);
  DeleteObject(bitmap);
  // Thrown only after the bitmap is freed, so a failed save leaks nothing.
  if (!saved) throw std::runtime_error("the picture could not be written");
}
