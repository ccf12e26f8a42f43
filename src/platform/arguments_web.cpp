#include "arguments.h"

namespace tarvela {

// A page has no command line: the program's name alone. Its address is a
// link, which someone was sent rather than a command typed, and the program
// reads it as such (toolkit/application.h, StartLink).
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return {argc > 0 ? std::string(argv[0]) : std::string()};
}

}  // namespace tarvela
