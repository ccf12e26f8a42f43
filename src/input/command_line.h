#pragma once

// A program's command line read word by word, the one reader of both
// programs' arguments: the options each declares, their values, "--" and
// the words that are no option. What is wrong with the words themselves is
// known here by its kind and its option; each program words it in its own
// way, and a value is read by its option's own reader.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvela {

struct TOption {
  std::string Long{};   // "--attacker"
  std::string Short{};  // "-a", or empty
  bool TakesValue = true;
  // Given any number of times (-a, -d); any other is given at most once.
  bool Repeats = false;
  // -h, --version: asked for, it is answered instead of a run, and only a
  // known option given wrongly is refused, not a word the program does
  // not know. A value given to it (--help=x) is left unread.
  bool Answers = false;
  // What the value is, for a refusal of its absence: the full text, and a
  // shorter one where a program says it briefly (empty: the full one).
  std::string Expected{};
  std::string Brief{};
  // Reads the value (empty for a flag); throws TInputError, which the
  // refusal gives after the option's long name: "--seed: «x» — не число; …".
  std::function<void(const std::string& value)> Take{};
};

enum class EWordFault {
  UnknownOption,  // a word like an option that names none: --frob, -x
  MissingValue,   // an option that takes a value is the last word, or --seed=
  Repeated,       // a second of an option that is given once
  ValueToFlag,    // --json=yes
  Stray,          // a word that is no option, where the program takes none
  StrayAfterEnd,  // the same after "--"
};

struct TWordFault {
  EWordFault Kind;
  // The option it is about: null for an unknown option and a stray word.
  const TOption* Option = nullptr;
  // The word itself, or the value given to a flag.
  std::string Word;
};

// How a program reads its words where programs differ.
struct TCommandLineRules {
  // The refusal of a fault, one line; `options` are the program's, in the
  // order they were added.
  std::function<std::string(const TWordFault& fault, const std::vector<TOption>& options)> Words{};
  // -aАльфа:маг:1: a short option's value joined to it. Otherwise the word
  // is an unknown option.
  bool JoinedShortValues = false;
  // --seed= gives no value, as --seed alone at the end. Otherwise it gives
  // the empty value, which the option's reader refuses in its own words.
  bool EmptyIsNoValue = false;
};

class TCommandLine {
 public:
  explicit TCommandLine(TCommandLineRules rules) : rules_(std::move(rules)) {}

  void Add(TOption option) { options_.push_back(std::move(option)); }
  // What takes a word that is no option; without it each is Stray.
  void SetOperand(std::function<void(const std::string& word)> take) { operand_ = std::move(take); }
  const std::vector<TOption>& Options() const { return options_; }

  // Reads the words in order: "--option value", "--option=value", "-o
  // value", a flag, several short flags in one word (-hv), and after "--"
  // only words that are no option. A value is the next word whatever it
  // is. Throws TInputError with the first fault in the words' order; when
  // an option that Answers was given, with the first about a known option.
  void Read(const std::vector<std::string>& words) const;

 private:
  TCommandLineRules rules_;
  std::vector<TOption> options_;
  std::function<void(const std::string&)> operand_;
};

}  // namespace tarvela
