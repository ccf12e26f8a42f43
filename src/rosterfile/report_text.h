#pragma once

// Texts the window and the command line write the same way: a battle as
// the command line prints it, the figures of an odds report, and commands
// that replay a battle, ready for a POSIX shell or for cmd.exe.

#include <string>
#include <string_view>
#include <vector>

#include "engine/fighter.h"

namespace tarvela {

// The log lines, one empty line, the results lines; each line ends with a
// newline.
std::string BattleText(const std::vector<std::string>& log,
                       const std::vector<std::string>& results);

// A number with `digits` decimals and a decimal comma, as Russian writes it.
std::string Decimal(double value, int digits);
// A rate of 0 to 1 as "12,34 %".
std::string Percent(double rate);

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
// command the program prints: ShellQuote, or CmdQuote on Windows.
std::string QuoteForShell(std::string_view word);

// The fighter as the command line's -a and -d take it: NAME:CLASS:LEVEL.
std::string FighterArgument(const TFighter& fighter);

}  // namespace tarvela
