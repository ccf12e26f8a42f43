#pragma once

// A sealed battle's secret and its seal. Whoever runs the battle draws the
// secret from the system's random source and posts its seal, the SHA-256
// of the secret's 32 bytes, before anyone adds the words; the secret is
// shown only at the reveal, when anyone can hash it again and see that it
// is the one sealed. Both are written as 64 hex digits in eight groups of
// eight, which read and compare at a glance.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "seal/sha256.h"

namespace tarvela {

// 256 bits: far past what anyone could try one by one to find a secret
// that fits a seal, or a battle he likes.
inline constexpr std::size_t SecretSize = 32;

struct TSecret {
  std::array<std::uint8_t, SecretSize> Bytes{};

  // "0f1e2d3c 4b5a6978 …": eight groups of eight lowercase hex digits.
  std::string Text() const;
  // The 64 digits with no blanks, as a command line gives them.
  std::string Digits() const;

  friend bool operator==(const TSecret&, const TSecret&) = default;
};

struct TSeal {
  TDigest Digest{};

  std::string Text() const;
  // The 64 digits with no blanks, as the seed's message holds them.
  std::string Digits() const;

  friend bool operator==(const TSeal&, const TSeal&) = default;
};

// A new secret from the system's cryptographic random source; throws
// std::runtime_error when the system gives none.
TSecret DrawSecret();

TSeal SealOf(const TSecret& secret);

// A secret or a seal as a user gives them back: 64 hex digits, small or
// capital, blanks anywhere among them (the groups as Text() writes them,
// or none). Throw TInputError naming the text and what is wrong with it:
// a character that is no hex digit, or too few or too many digits.
TSecret ParseSecret(std::string_view text);
TSeal ParseSeal(std::string_view text);

// Throws TInputError when `secret` is not the one `seal` was made from,
// naming the seal and the secret's own.
void CheckSecret(const TSeal& seal, const TSecret& secret);

}  // namespace tarvela
