// Secrets and seals: drawn from the system, written and read back, and a
// secret held against its seal.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "input/input_error.h"
#include "platform/system_random.h"
#include "seal/seal.h"

namespace tarvela {
namespace {

constexpr const char* SecretText =
    "2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c";
constexpr const char* SealText =
    "6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489";

// Each platform's source: the secrets of one run all differ, and their
// bytes take nearly every value. 64 secrets are 2048 bytes, of which a
// working source leaves about 256 × (255/256)^2048 ≈ 0.09 of the 256
// values out; more than 55 left out has a chance below 10^-100. A source
// that fills nothing, or repeats a few bytes, fails.
TEST(SystemRandom, SecretsDiffer) {
  std::set<std::string> secrets;
  std::set<std::uint8_t> values;
  for (int i = 0; i < 64; ++i) {
    const TSecret secret = DrawSecret();
    secrets.insert(secret.Text());
    values.insert(secret.Bytes.begin(), secret.Bytes.end());
  }
  EXPECT_EQ(secrets.size(), 64u);
  EXPECT_GT(values.size(), 200u);
  FillSystemRandom({});  // nothing asked, nothing done
}

TEST(Seal, IsTheSecretsSha256InGroups) {
  const TSecret secret = ParseSecret(SecretText);
  EXPECT_EQ(secret.Text(), SecretText);
  EXPECT_EQ(SealOf(secret).Text(), SealText);
  EXPECT_EQ(SealOf(secret).Digits(),
            "6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489");
}

// What a user may give back: the groups, no blanks, capitals, blanks
// around; each reads as the one secret.
TEST(Seal, ReadsBackAsWrittenOrRetyped) {
  const TSecret secret = ParseSecret(SecretText);
  for (const char* text : {
           "2e8ed432fa2ceacda817e7c60a4738824e0b48cc0a5d3999bb9a52adf091bb6c",
           "2E8ED432 FA2CEACD A817E7C6 0A473882 4E0B48CC 0A5D3999 BB9A52AD F091BB6C",
           "  2e8e d432fa2ceacda817e7c60a4738824e0b48cc0a5d3999bb9a52adf091bb6c ",
       }) {
    EXPECT_EQ(ParseSecret(text), secret) << text;
  }
  EXPECT_EQ(ParseSeal(SealText), SealOf(secret));
  const TSecret drawn = DrawSecret();
  EXPECT_EQ(ParseSecret(drawn.Text()), drawn);
}

TEST(Seal, CheckSecretTakesOnlyTheSealedOne) {
  const TSeal seal = ParseSeal(SealText);
  EXPECT_NO_THROW(CheckSecret(seal, ParseSecret(SecretText)));
  // One digit changed.
  std::string changed = SecretText;
  changed[0] = '3';
  try {
    CheckSecret(seal, ParseSecret(changed));
    FAIL() << "a changed secret passed";
  } catch (const TInputError& error) {
    EXPECT_STREQ(error.what(),
                 "секрет «3e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad "
                 "f091bb6c» не подходит к печати «6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 "
                 "f2b133dd 1e775de2 cac71489»: его SHA-256 — «5cae0616 e4dea921 b2262b79 "
                 "8fadea77 675cf354 c7d17d8d ce0a5643 8b263c56»; ожидается секрет, из которого "
                 "сделана эта печать");
  }
}

}  // namespace
}  // namespace tarvela
