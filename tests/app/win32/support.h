#pragma once

// What the window's tests on Windows share: the application and its window
// started once per test program, every message box caught instead of
// shown, and the user's hands: typing, keys, clicks, reading what a
// control shows. The hands send the real Win32 controls the messages that
// a user's keyboard and mouse send them, and read them back the same way.

#include <string>
#include <vector>

#include "app/form1.h"
#include "hands.h"  // AddAttacker, AddDefender
#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "toolkit/win32/native.h"

// Starts the application and Form1, shown and active, before the first test.
void StartWindow();
// Back to the window as it opens, with both teams empty and no box caught.
void ResetWindow();
// The boxes shown since the last reset or TakeBoxes.
std::vector<TMessageBox> TakeBoxes();

// Handles every message waiting, navigation keys first, as the message loop.
void Pump();

// Where a control's typing goes: a selector's edit field.
HWND TypingTarget(const TControl* control);
// Gives the control the focus and types the text into it, character by
// character ('\n' as the Enter key), a lone surrogate as the hands write
// it (hands.h) typed as that one unit.
void TypeText(const TControl* control, std::string_view text);
// Empties a field the way a user does: select everything, press Delete.
void EraseField(const TControl* control);
// A key pressed where the focus is, with Shift or Ctrl held as asked,
// through the message loop.
void PressKey(WORD key, bool shift = false, bool control = false);
void Click(const TControl* button);
// Brings a tab sheet to the front by clicking its tab.
void ShowSheet(TTabSheet* sheet);

// What a window shows: its text; a text box's lines.
std::string TextOf(HWND window);
std::vector<std::string> LinesOf(const TMemo* memo);
// The name of the control of Form1 that has the focus, or "".
std::string FocusedName();

// A window's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND window);

// A path of this machine's files as Windows sees it (under wine, the Linux
// path through drive Z:).
std::wstring WindowsPath(std::string_view path);

// Runs a program with the arguments given, or a whole command line; its
// standard output, its standard error and exit code.
struct TProgramRun {
  std::string Output;
  std::string Error;
  DWORD ExitCode = 0;
};
TProgramRun RunProgram(std::string_view program, const std::vector<std::string>& arguments);
TProgramRun RunCommandLine(std::wstring commandLine);

// Writes the client area of a window, as the screen shows it, as a PNG file.
void SavePicture(HWND window, const std::wstring& file);
