#pragma once

// The command line's options of a sealed battle, one of three steps:
//   --make-seal FILE   a new secret in FILE, never one already there, and
//                      the seal post;
//   --reveal FILE      the battle of the secret in FILE, with the words,
//                      the number and the teams;
//   --seal, --secret   the check of a revealed battle, by anyone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "seal/posts.h"
#include "seal/seal.h"

namespace tarvela::cli {

struct TOptions;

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

// Throws TInputError when the options mix the steps, give a step's value
// without the step, or ask a sealed battle for what its seed decides
// (--seed, --odds, --exact).
void CheckSealOptions(const TOptions& options);

}  // namespace tarvela::cli
