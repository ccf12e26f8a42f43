#pragma once

// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104), the program's only
// hashes, for sealed battles. They are libxcrypt's, Debian's libcrypt,
// built from its source in every build (src/seal/CMakeLists.txt), so that
// the desktop, Windows and the page compute them with the same code.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvela {

inline constexpr std::size_t DigestSize = 32;
using TDigest = std::array<std::uint8_t, DigestSize>;

TDigest Sha256(std::span<const std::uint8_t> data);
TDigest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// A text's bytes as they are, for the functions above.
inline std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tarvela
