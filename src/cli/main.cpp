#include <iostream>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "options.h"
#include "rosterfile/input_error.h"
#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
  using namespace tarvela::cli;
  PrepareStandardStreams();
  std::vector<std::string> args;
  try {
    args = ProgramArguments(argc, argv);
  } catch (const tarvela::TInputError& error) {
    std::cerr << ProgramName << ": " << error.what() << '\n';
    return ExitBadInput;
  }
  TOddsSetting setting;
  if (!args.empty() && !args.front().empty()) setting.Program = args.front();
  if (!args.empty()) args.erase(args.begin());
  setting.ErrIsTerminal = StandardErrorIsTerminal();
  setting.CatchInterrupt = true;
  setting.DefaultJobs = AvailableCores();
  return RunCli(args, std::cout, std::cerr, setting);
}
