#include "command_line.h"

#include <algorithm>
#include <optional>

#include "input/input_error.h"

namespace tarvela {

namespace {

// The state of one reading: the first fault, which is the one said, and
// the first about an option the program knows, which is said even when
// the help is asked for; and how often each option was given.
class TReading {
 public:
  TReading(const TCommandLineRules& rules, const std::vector<TOption>& options)
      : rules_(rules), options_(options), counts_(options.size()) {}

  void Fault(EWordFault kind, const TOption* option, std::string word) {
    Note(rules_.Words(TWordFault{kind, option, std::move(word)}, options_), option != nullptr);
  }

  // The option given once more, with its value. Once a fault about a
  // known option is found, no value is read: only that fault is said.
  void Take(const TOption& option, const std::string& value) {
    std::size_t& count = counts_[static_cast<std::size_t>(&option - options_.data())];
    if (count++ > 0 && !option.Repeats) return Fault(EWordFault::Repeated, &option, {});
    if (option.Answers) answered_ = true;
    if (known_ && !option.Answers) return;
    try {
      option.Take(value);
    } catch (const TInputError& error) {
      Note(option.Long + ": " + error.what(), true);
    }
  }

  void Operand(const std::function<void(const std::string&)>& take, const std::string& word) {
    if (known_) return;
    try {
      take(word);
    } catch (const TInputError& error) {
      Note(error.what(), true);
    }
  }

  // The help or the version, asked for, is answered whatever words the
  // line holds that the program does not know (an option of a later
  // version, say); a known option given wrongly is still refused.
  void Finish() const {
    if (answered_ ? known_.has_value() : first_.has_value()) {
      throw TInputError(answered_ ? *known_ : *first_);
    }
  }

 private:
  void Note(std::string message, bool known) {
    if (known && !known_) known_ = message;
    if (!first_) first_ = std::move(message);
  }

  const TCommandLineRules& rules_;
  const std::vector<TOption>& options_;
  std::vector<std::size_t> counts_;
  std::optional<std::string> first_;
  std::optional<std::string> known_;
  bool answered_ = false;
};

}  // namespace

void TCommandLine::Read(const std::vector<std::string>& words) const {
  TReading reading(rules_, options_);
  const auto named = [this](auto matches) -> const TOption* {
    const auto found = std::find_if(options_.begin(), options_.end(), matches);
    return found == options_.end() ? nullptr : &*found;
  };
  const auto stray = [&](const std::string& word, EWordFault kind) {
    if (operand_) {
      reading.Operand(operand_, word);
    } else {
      reading.Fault(kind, nullptr, word);
    }
  };
  bool ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (ended) {
      stray(word, EWordFault::StrayAfterEnd);
      continue;
    }
    if (word == "--") {
      ended = true;
      continue;
    }
    const bool last = i + 1 == words.size();
    if (word.starts_with("--")) {
      const auto equals = word.find('=');
      const std::string name = word.substr(0, equals);
      const TOption* option = named([&](const TOption& o) { return o.Long == name; });
      if (option == nullptr) {
        reading.Fault(EWordFault::UnknownOption, nullptr, word);
      } else if (!option->TakesValue) {
        // --help=x asks for the help all the same.
        if (equals != std::string::npos && !option->Answers) {
          reading.Fault(EWordFault::ValueToFlag, option, word.substr(equals + 1));
        } else {
          reading.Take(*option, {});
        }
      } else if (equals != std::string::npos &&
                 !(rules_.EmptyIsNoValue && equals + 1 == word.size())) {
        reading.Take(*option, word.substr(equals + 1));
      } else if (equals != std::string::npos || last) {
        reading.Fault(EWordFault::MissingValue, option, {});
      } else {
        reading.Take(*option, words[++i]);
      }
      continue;
    }
    if (word.size() < 2 || word[0] != '-') {
      stray(word, EWordFault::Stray);
      continue;
    }
    // One short option, or several flags in one word, the last of which
    // may take a value: -h, -ha NAME:CLASS:LEVEL.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const std::string letter = "-" + word.substr(at, 1);
      const TOption* option = named([&](const TOption& o) { return o.Short == letter; });
      const std::string rest = word.substr(at + 1);
      if (option == nullptr || (option->TakesValue && !rest.empty() && !rules_.JoinedShortValues)) {
        // The word as given, or what follows the flags before it.
        reading.Fault(EWordFault::UnknownOption, nullptr, at == 1 ? word : "-" + word.substr(at));
        break;
      }
      if (!option->TakesValue) {
        reading.Take(*option, {});
        continue;
      }
      if (!rest.empty()) {
        reading.Take(*option, rest);
      } else if (last) {
        reading.Fault(EWordFault::MissingValue, option, {});
      } else {
        reading.Take(*option, words[++i]);
      }
      break;
    }
  }
  reading.Finish();
}

}  // namespace tarvela
