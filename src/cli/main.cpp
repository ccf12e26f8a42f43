#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarvela::cli::TOddsSetting setting;
  if (argc > 0 && argv[0][0] != '\0') setting.Program = argv[0];
  setting.ErrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  setting.CatchInterrupt = true;
  setting.DefaultJobs = tarvela::cli::AvailableCores();
  return tarvela::cli::RunCli(args, std::cout, std::cerr, setting);
}
