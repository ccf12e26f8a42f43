/*
 * Hashes byte spans through the C library's one-shot calls, returning digests by value.
 */
#include "sha256.h"

extern "C" {
#include "alg-sha256.h"
}

namespace tarvela {

TDigest Sha256(std::span<const std::uint8_t> data) {
  TDigest digest;
  SHA256_Buf(data.data(), data.size(), digest.data());
  return digest;
}

TDigest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  TDigest digest;
  // Key first: swapped spans would still compile but give another digest.
  HMAC_SHA256_Buf(key.data(), key.size(), message.data(), message.size(), digest.data());
  return digest;
}

}  // namespace tarvela
