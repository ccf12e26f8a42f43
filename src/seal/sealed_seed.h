#pragma once

// The seed of a sealed battle. Once the seal is posted, someone who does
// not know the secret adds the words (any line of text: a word of the other
// side's choosing, the number of the post that answers the seal); the
// secret then reveals the battle, whose seed is the HMAC-SHA-256, keyed by
// the secret, of a message that holds the seal, both teams, the words and
// the battle's number under the seal, its first four bytes read as a
// big-endian number. Without the words the sealer alone would choose the
// battle; without the secret those who chose the words could not foresee
// it. Two sealers and no game master: each seals a secret of his own, and
// the key is both secrets, in the order their seals were posted; the words
// may then stay empty.
//
// The message is written once, in SealedMessage, and is versioned: a
// battle sealed today gives the same seed in every later version. README
// («Sealed battles») writes it out byte for byte for an independent check.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/rosters.h"
#include "seal/seal.h"

namespace tarvela {

// The message's first line; a message of another layout would have another.
inline constexpr std::string_view SealedMessageVersion = "tarvela-battles-seal-1";

// A battle's number under one seal: 1, 2, … for a series of battles.
inline constexpr std::uint32_t MaxSealedNumber = 1000000;
// The words' length in characters (Unicode code points).
inline constexpr std::size_t MaxWordsLength = 500;
// One sealer, or two.
inline constexpr std::size_t MaxSealers = 2;

// Throws TInputError when `words` are no line of text the message can
// hold: not UTF-8, a character IsControlChar refuses (a line break among
// them), or longer than MaxWordsLength characters. Empty words pass.
void CheckWords(std::string_view words);

// A battle's number as a user types it, 1 to MaxSealedNumber in decimal
// digits; TInputError naming the text otherwise.
std::uint32_t ParseSealedNumber(std::string_view text);

// The message the seed is the HMAC of:
//   tarvela-battles-seal-1
//   seal=DIGITS            one line for each secret, the seal's 64 digits
//   a=NAME:CLASS:LEVEL     one line for each attacker, in order
//   d=NAME:CLASS:LEVEL     one line for each defender, in order
//   words=WORDS
//   number=NUMBER          in decimal, no leading zeros
// in UTF-8, each line ended by a line feed alone; classes and levels as
// ClassNames and LevelNames spell them. Throws TInputError for words or a
// number the message cannot hold, or a name with a character IsControlChar
// refuses (which no fighter the program reads has), and
// std::invalid_argument for no secret or more than MaxSealers.
std::string SealedMessage(std::span<const TSecret> secrets, const TRosters& rosters,
                          std::string_view words, std::uint32_t number);

// The key: the secrets' bytes one after another.
std::uint32_t SealedSeed(std::span<const TSecret> secrets, const TRosters& rosters,
                         std::string_view words, std::uint32_t number);

}  // namespace tarvela
