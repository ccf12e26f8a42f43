/*
 * Registers the sealed battle's options on a command line, then checks that those given fit
 * together. Each Take callback writes through a captured reference, so the TSealOptions object
 * must outlive every reading done with that line. CheckSealSteps judges the filled fields as a
 * whole and belongs after the reading, which is why the options may come in any order.
 */
#include "seal_options.h"

#include <utility>

#include "input/input_error.h"
#include "seal/sealed_seed.h"

namespace tarvela {

void AddSealOptions(TCommandLine& line, TSealOptions& options) {
  line.Add({.Long = "--make-seal",
            .Expected = "имя нового файла секрета",
            .Take = [&options](const std::string& path) { options.MakeSeal = path; }});
  line.Add({.Long = "--reveal",
            .Repeats = true,
            .Expected = "файл секрета, который записал --make-seal",
            .Take = [&options](const std::string& path) { options.RevealFiles.push_back(path); }});
  line.Add(
      {.Long = "--seal",
       .Repeats = true,
       .Expected = "печать из 64 шестнадцатеричных цифр",
       .Take = [&options](const std::string& text) { options.Seals.push_back(ParseSeal(text)); }});
  line.Add({.Long = "--secret",
            .Repeats = true,
            .Expected = "секрет из 64 шестнадцатеричных цифр",
            .Take = [&options](const std::string& text) {
              options.Secrets.push_back(ParseSecret(text));
            }});
  line.Add({.Long = "--words",
            .Expected = "слова, одна строка текста",
            .Take = [&options](const std::string& text) {
              // Checked before the assignment, so refused words never reach the field.
              CheckWords(text);
              options.Words = text;
            }});
  line.Add(
      {.Long = "--number",
       .Expected = "номер битвы под печатью, от 1 до " + std::to_string(MaxSealedNumber),
       .Take = [&options](const std::string& text) { options.Number = ParseSealedNumber(text); }});
  line.Add({.Long = "--post",
            .Expected = "формат поста: plain, bbcode или markdown",
            .Take = [&options](const std::string& text) { options.Post = ParsePostFormat(text); }});
}

void CheckSealSteps(const TSealOptions& options) {
  // --seal and --secret count as one step through Checks(): both together make 1, while
  // --make-seal with --reveal makes 2. Unequal numbers of seals and secrets pass here;
  // RevealedSeed refuses them.
  const int steps = (options.MakeSeal ? 1 : 0) + (options.RevealFiles.empty() ? 0 : 1) +
                    (options.Checks() ? 1 : 0);
  if (steps > 1) {
    throw TInputError(
        "параметры --make-seal, --reveal и --seal/--secret — три разных шага запечатанной "
        "битвы; ожидается один из них");
  }
  if (!options.Any()) {
    // The first one given, in this order, is the one named: --post and --number with no step are
    // refused as --number.
    for (const auto& [given, name] : {std::pair{options.Words.has_value(), "--words"},
                                      std::pair{options.Number.has_value(), "--number"},
                                      std::pair{options.Post.has_value(), "--post"}}) {
      if (given) {
        throw TInputError("параметр " + std::string(name) +
                          " действует только в запечатанной битве: вместе с --make-seal, "
                          "--reveal или --seal и --secret");
      }
    }
  }
  if (options.MakeSeal && options.Words) {
    throw TInputError(
        "параметр --words не сочетается с --make-seal: слова дают после печати, с --reveal");
  }
}

}  // namespace tarvela
