#pragma once

// The program's arguments in UTF-8, read the same way by the window and the
// command line, one file per platform (arguments_posix.cpp,
// arguments_windows.cpp, arguments_web.cpp).

#include <string>
#include <vector>

namespace tarvela {

// Every word of the command line, the program as invoked first. On POSIX
// systems argv as it is; on Windows the UTF-16 command line, split as the
// C runtime splits it, since the runtime's argv is in the ANSI code page
// and loses every letter outside it; in a browser, where a page has no
// command line, the program's name alone. A word holding a lone surrogate
// comes back with it as utf16.h writes one, as bytes that are no UTF-8,
// for the caller to refuse.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tarvela
