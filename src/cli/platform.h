#pragma once

// What the command line does differently on Windows and on POSIX systems,
// one file per platform (platform_windows.cpp, platform_posix.cpp): how it
// reads its arguments and how it writes its standard streams. Everything
// else is the same code on both, and writes the same bytes.

#include <string>
#include <string_view>
#include <vector>

namespace tarvela::cli {

// The program's arguments in UTF-8, the program as invoked first. On
// Windows they are read from the UTF-16 command line, since the C
// runtime's argv is in the ANSI code page and loses every letter outside
// it; an argument that is no text (a lone UTF-16 surrogate) throws
// TInputError.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Called once before anything is written. On Windows, stdout and stderr
// carry exactly the program's bytes (no "\r\n" for "\n") to a file or a
// pipe, and its UTF-8 text is shown as such on a console. On POSIX systems
// a pipe whose reader has gone makes a write fail (EPIPE) instead of
// ending the program with SIGPIPE, so that the program says so and exits
// with ExitFailed, as for a full disk.
void PrepareStandardStreams();

// Whether `word` asks for the help as the platform's own programs take it
// besides -h and --help: /? and -? on Windows, as cmd.exe's commands do;
// nothing elsewhere, where /? is a path like any other.
bool IsSystemHelpWord(std::string_view word);
// How the help's line names those words: "-h, --help", and ", /?" after
// it on Windows.
std::string_view HelpFlags();

// The help's lines that differ: the examples, quoted for the platform's
// shell and naming the sample roster where the package puts it, and the
// end of the exit statuses' paragraph, with the keys and signals that stop
// an odds run there.
std::string_view HelpExamples();
std::string_view HelpStoppedStatus();

// Whether stdout is a pipe or socket whose reader has gone, so that
// nothing written to it can arrive; false when that cannot be told.
bool StandardOutputGone();

// What standard input is when no roster can be read from it at all: closed
// («закрыт»), opened for writing only, or a folder; empty when it may be
// read. Read as it stands, each would look like an empty file.
std::string StandardInputFault();

// Whether stderr is a terminal or console, where a progress bar is drawn.
bool StandardErrorIsTerminal();
// The width of that terminal in columns, or 0 when it cannot be told.
int StandardErrorColumns();

}  // namespace tarvela::cli
