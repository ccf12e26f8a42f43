#include "seal_options.h"

#include "input/input_error.h"
#include "options.h"

namespace tarvela::cli {

void CheckSealOptions(const TOptions& options) {
  const TSealOptions& seal = options.Sealed;
  const int steps =
      (seal.MakeSeal ? 1 : 0) + (seal.RevealFiles.empty() ? 0 : 1) + (seal.Checks() ? 1 : 0);
  if (steps > 1) {
    throw TInputError(
        "параметры --make-seal, --reveal и --seal/--secret — три разных шага запечатанной "
        "битвы; ожидается один из них");
  }
  if (!seal.Any()) {
    for (const auto& [given, name] : {std::pair{seal.Words.has_value(), "--words"},
                                      std::pair{seal.Number.has_value(), "--number"},
                                      std::pair{seal.Post.has_value(), "--post"}}) {
      if (given) {
        throw TInputError("параметр " + std::string(name) +
                          " действует только в запечатанной битве: вместе с --make-seal, "
                          "--reveal или --seal и --secret");
      }
    }
    return;
  }
  if (seal.MakeSeal && seal.Words) {
    throw TInputError(
        "параметр --words не сочетается с --make-seal: слова дают после печати, с --reveal");
  }
  if (seal.MakeSeal && options.Json) {
    throw TInputError("параметр --json не сочетается с --make-seal: выводится пост с печатью");
  }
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
