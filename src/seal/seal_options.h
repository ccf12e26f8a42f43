#pragma once

// A sealed battle's options, which both programs take with the one reader
// of their command lines (input/command_line.h), each step one of three:
//   --make-seal FILE   a new secret in FILE, never one already there, and
//                      the seal post;
//   --reveal FILE      the battle of the secret in FILE (twice for two
//                      sealers, in order), with the words, the number and
//                      the teams;
//   --seal, --secret   the check of a revealed battle, by anyone, from the
//                      seal(s) and secret(s) as posted;
// with --words, --number (1 when not given) and --post FORMAT.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/command_line.h"
#include "seal/post_format.h"
#include "seal/seal.h"

namespace tarvela {

struct TSealOptions {
  std::optional<std::string> MakeSeal;
  std::vector<std::string> RevealFiles;  // one, or two sealers' in order
  std::vector<TSeal> Seals;              // as posted, in order
  std::vector<TSecret> Secrets;          // one per seal, in the same order
  std::optional<std::string> Words;
  std::optional<std::uint32_t> Number;
  std::optional<TPostFormat> Post;

  bool Checks() const { return !Seals.empty() || !Secrets.empty(); }
  // Whether the command line asks for one of the three steps.
  bool Any() const { return MakeSeal || !RevealFiles.empty() || Checks(); }
};

// Adds the options above to `line`, each filling its field of `options`
// as it is read; a seal, a secret, the words, the number or the format
// that is refused is refused as the option's value.
void AddSealOptions(TCommandLine& line, TSealOptions& options);

// Throws TInputError when the options mix the steps, give --words,
// --number or --post with no step, or --words with --make-seal.
void CheckSealSteps(const TSealOptions& options);

}  // namespace tarvela
