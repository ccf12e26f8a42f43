#include "program.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "input/input_error.h"
#include "options.h"
#include "platform.h"
#include "run.h"

// The site the build was given (-DTARVELA_SITE_URL=https://...), whose page
// plays what the program plays; a build given none makes no links.
#ifndef TARVELA_SITE_URL
#define TARVELA_SITE_URL ""
#endif

namespace tarvela::cli {

namespace {

int Run(int argc, char** argv, const std::function<void(TInvocation&)>& adjust) {
  PrepareStandardStreams();
  std::vector<std::string> args;
  try {
    args = ProgramArguments(argc, argv);
  } catch (const TInputError& error) {
    std::cerr << ProgramName << ": " << error.what() << '\n';
    return ExitBadInput;
  }
  TInvocation setting;
  if (!args.empty() && !args.front().empty()) setting.Program = args.front();
  if (!args.empty()) args.erase(args.begin());
  setting.ErrIsTerminal = StandardErrorIsTerminal();
  setting.ErrColumns = StandardErrorColumns;
  setting.OutGone = StandardOutputGone;
  setting.CatchInterrupt = true;
  setting.DefaultJobs = AvailableCores();
  setting.SiteAddress = TARVELA_SITE_URL;
  if (adjust) adjust(setting);
  return RunCli(args, std::cout, std::cerr, setting);
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(TInvocation&)>& adjust) {
  // RunCli reports running out of memory itself; this catches it while the
  // arguments are read.
  try {
    return Run(argc, argv, adjust);
  } catch (const std::bad_alloc&) {
    std::cerr << ProgramName << ": недостаточно памяти\n";
    return ExitFailed;
  }
}

}  // namespace tarvela::cli
