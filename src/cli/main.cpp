/*
 * Gathers what the process knows about its arguments, streams and cores into a TInvocation and
 * hands over to RunCli, whose return value becomes the exit status. Failures while the arguments
 * are read are reported here.
 */
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "input/input_error.h"
#include "options.h"
#include "platform.h"
#include "run.h"

namespace {

int Main(int argc, char** argv) {
  using namespace tarvela::cli;
  PrepareStandardStreams();
  std::vector<std::string> args;
  try {
    args = ProgramArguments(argc, argv);
  } catch (const tarvela::TInputError& error) {
    std::cerr << ProgramName << ": " << error.what() << '\n';
    return ExitBadInput;
  }
  TInvocation setting;
  // A missing or empty program name leaves the default in setting.Program. The name is then
  // removed, so RunCli receives only the arguments after it.
  if (!args.empty() && !args.front().empty()) setting.Program = args.front();
  if (!args.empty()) args.erase(args.begin());
  setting.ErrIsTerminal = StandardErrorIsTerminal();
  setting.ErrColumns = StandardErrorColumns;
  // The function itself is handed over, not its answer, so the output can be checked again during
  // a run.
  setting.OutGone = StandardOutputGone;
  setting.CatchInterrupt = true;
  setting.DefaultJobs = AvailableCores();
  return RunCli(args, std::cout, std::cerr, setting);
}

}  // namespace

int main(int argc, char** argv) {
  // RunCli reports running out of memory itself; this catches it while the
  // arguments are read.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << tarvela::cli::ProgramName << ": недостаточно памяти\n";
    return tarvela::cli::ExitFailed;
  }
}
