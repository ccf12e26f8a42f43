/*
 * Copies each argument into its own string, independent of argv afterwards.
 */
#include "arguments.h"

namespace tarvela {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tarvela
