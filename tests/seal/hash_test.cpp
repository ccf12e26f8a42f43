// SHA-256 and HMAC-SHA-256 against their published vectors, in every build
// (natively, under wine and under node), since each compiles the hash from
// source with its own compiler.

#include <gtest/gtest.h>

#include <string>

#include "seal/sha256.h"

namespace tarvela {
namespace {

std::string Hex(const TDigest& digest) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 0x0F];
  }
  return text;
}

std::string Filled(std::size_t count, char byte) { return std::string(count, byte); }

// FIPS 180-4's examples of SHA-256 (one block, two blocks), the empty
// message of NIST's test vectors, and a million times "a" (FIPS 180-2,
// B.3), which runs through the buffer's every offset.
TEST(Sha256, PublishedVectors) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {Filled(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Sha256(Bytes(c.message))), c.digest) << c.message.size() << " bytes";
  }
}

// RFC 4231's test cases 1 to 7: keys shorter than, equal to after hashing,
// and longer than the block; case 5 is compared in its first 128 bits, as
// the RFC gives it.
TEST(HmacSha256, Rfc4231Cases) {
  std::string key25;
  for (char byte = 1; byte <= 25; ++byte) key25 += byte;
  const struct {
    int number;
    std::string key;
    std::string message;
    const char* mac;
  } cases[] = {
      {1, Filled(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {2, "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {3, Filled(20, '\xaa'), Filled(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {4, key25, Filled(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {5, Filled(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
      {6, Filled(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {7, Filled(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. "
       "The key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    const std::string mac = Hex(HmacSha256(Bytes(c.key), Bytes(c.message)));
    EXPECT_EQ(mac.substr(0, std::string(c.mac).size()), c.mac) << "case " << c.number;
  }
}

}  // namespace
}  // namespace tarvela
