#pragma once

// A sealed battle as a reader checks it: the seal or seals posted, the
// secrets revealed, the teams, the words and the battle's number. Its seed
// is SealedSeed's once every secret is its seal's; the battle is then the
// ordinary battle of that seed.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rosters.h"
#include "seal/seal.h"

namespace tarvela {

struct TSealedBattle {
  std::vector<TSeal> Seals;  // as posted, one or two (two sealers, in the order posted)
  std::vector<TSecret>
      Secrets;  // as revealed: empty before the reveal, else one per seal, same order
  TRosters Rosters;
  std::string Words;         // may be empty only with two sealers
  std::uint32_t Number = 1;  // the battle's number under this seal
};

// The seed of the revealed battle. Throws TInputError, naming the bad value
// and what is expected, for no seal or more than MaxSealers, a count of
// secrets other than the seals', a secret that is not its seal's, a side
// with no fighter, words SealedMessage refuses or none with one sealer, and
// a number out of range.
std::uint32_t RevealedSeed(const TSealedBattle& battle);

// The verdict on a battle RevealedSeed took, in Russian, one sentence a
// line: what was checked (each secret's SHA-256 is its seal, the seed
// follows from the secret(s), the teams, the words and the number, the
// battle shown is that seed's) and what only a reader of the thread can
// check (that the seal was posted before the words, and the words by
// someone who did not know the secret).
std::vector<std::string> VerdictLines(const TSealedBattle& battle, std::uint32_t seed);

}  // namespace tarvela
