/*
 * Throws TInputError for options that cannot go with a sealed battle, and leaves a command line
 * without a sealed step alone once the shared rules have passed.
 */
#include "seal_options.h"

#include "input/input_error.h"
#include "options.h"

namespace tarvela::cli {

void CheckSealOptions(const TOptions& options) {
  const TSealOptions& seal = options.Sealed;
  CheckSealSteps(seal);
  if (!seal.Any()) return;
  if (seal.MakeSeal && options.Json) {
    throw TInputError("параметр --json не сочетается с --make-seal: выводится пост с печатью");
  }
  // Only the first clash is named: given both --exact and --seed, the message speaks of --exact.
  const char* other = options.Exact  ? "--exact"
                      : options.Odds ? "--odds"
                      : options.Seed ? "--seed"
                                     : nullptr;
  if (other != nullptr) {
    throw TInputError("параметр " + std::string(other) +
                      " не сочетается с запечатанной битвой: её зерно следует из секрета, "
                      "команд, слов и номера");
  }
}

}  // namespace tarvela::cli
