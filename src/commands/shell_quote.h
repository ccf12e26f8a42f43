#pragma once

// Commands that replay a battle, as the window and the command line print
// them: the words of a fighter and of an option, quoted for a POSIX shell
// or for cmd.exe.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/fighter.h"

namespace tarvela {

// A word for a POSIX shell: as it is when it holds nothing the shell would
// read specially, otherwise in single quotes; one that holds a control
// character (IsControlChar) or bytes that are not UTF-8 in $'...', with
// those bytes as \xNN, so that the printed word never holds them raw.
std::string ShellQuote(std::string_view word);

// A word for cmd.exe and the program's reading of its command line
// (CommandLineToArgvW, the C runtime's rules): as it is when it holds
// nothing either would read specially, otherwise in double quotes, with
// each '"' and '%' outside them escaped by a caret, so that cmd.exe neither
// ends the quotes there nor expands a variable.
std::string CmdQuote(std::string_view word);

// A word for the shell of the platform the program runs on, which reads a
// command the program prints: ShellQuote, or CmdQuote on Windows (one file
// each, shell_posix.cpp, shell_windows.cpp and, for the page, shell_web.cpp).
std::string QuoteForShell(std::string_view word);

// A command's length and the longest line the platform's shell takes, both
// in the shell's own measure: bytes on a POSIX system, whose kernel takes
// at most ARG_MAX bytes of arguments for a program; UTF-16 units on
// Windows, whose cmd.exe takes a line of at most 8191; in a page, bytes up
// to the smaller of the usual POSIX systems' limits (one file each, as
// QuoteForShell).
struct TCommandLength {
  std::size_t Length = 0;
  std::size_t Limit = 0;
  bool InBytes = false;
  bool Fits() const { return Length <= Limit; }
};
TCommandLength MeasureForShell(std::string_view command);

// Appends " SHORT VALUE" to `command`, the value quoted by QuoteForShell; a
// value that begins with '-' goes as " --LONG=VALUE" instead, which no
// parser takes for an option of its own.
void AppendOption(std::string& command, std::string_view shortName, std::string_view longName,
                  std::string_view value);

// The fighter as the command line's -a and -d take it: NAME:CLASS:LEVEL.
std::string FighterArgument(const TFighter& fighter);

}  // namespace tarvela
