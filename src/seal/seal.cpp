/*
 * Draws a battle's secret, hashes it into its seal, and converts both between 32 raw bytes and 64
 * hex digits. Secret and seal share one writer, HexText, and one reader, ReadHex, which takes the
 * wording of its refusals as an argument; what Text() or Digits() writes, the parsers read back to
 * the same bytes. CheckSecret ties the two together by hashing the secret again and comparing
 * digests.
 */
#include "seal.h"

#include <span>

#include "input/input_error.h"
#include "platform/system_random.h"

namespace tarvela {

namespace {

constexpr std::size_t HexDigits = 2 * SecretSize;
constexpr std::size_t GroupDigits = 8;
constexpr char HexDigitText[] = "0123456789abcdef";
// A refusal quotes a secret or a seal this far: the grouped form whole
// (71 characters) and a little more.
constexpr std::size_t QuotedChars = 80;

std::string HexText(std::span<const std::uint8_t, SecretSize> bytes, bool grouped) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Eight digits are four bytes, so a blank goes before bytes 4, 8 and so on to 28: seven blanks
    // and 64 digits, with none at either end.
    if (grouped && i > 0 && i % (GroupDigits / 2) == 0) text += ' ';
    text += HexDigitText[bytes[i] >> 4];
    text += HexDigitText[bytes[i] & 0x0F];
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// How a refusal names the value read: «не секрет: … в нём», «не печать: …
// в ней», and what the value should be.
struct TReadHexWords {
  std::string_view What;
  std::string_view In;
  std::string_view Expected;
};

// The bytes of 64 hex digits among blanks.
std::array<std::uint8_t, SecretSize> ReadHex(std::string_view text, const TReadHexWords& words) {
  std::array<std::uint8_t, SecretSize> bytes{};
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the plain space is skipped; a tab or a line break is refused as no hex digit.
    if (text[i] == ' ') continue;
    const int value = HexValue(text[i]);
    if (value < 0) {
      // The character whole, however many bytes it takes in UTF-8.
      std::size_t end = i + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      throw TInputError(Quote(text, QuotedChars) + " — не " + std::string(words.What) + ": " +
                        Quote(text.substr(i, end - i)) + " не шестнадцатеричная цифра; ожидается " +
                        std::string(words.Expected));
    }
    // Digits past the 64th are counted but not stored: the write stays inside `bytes`, and the
    // refusal below can still give the full count.
    if (digits < HexDigits) {
      // An even digit is the high half of its byte. For "a7", digit 0 sets 10 << 4 = 0xA0 and
      // digit 1 ORs in 7, giving 0xA7; this needs `bytes` to start as zeros.
      bytes[digits / 2] =
          static_cast<std::uint8_t>(bytes[digits / 2] | value << (digits % 2 ? 0 : 4));
    }
    ++digits;
  }
  if (digits != HexDigits) {
    throw TInputError(Quote(text, QuotedChars) + " — не " + std::string(words.What) +
                      ": шестнадцатеричных цифр " + std::string(words.In) + " " +
                      std::to_string(digits) + "; ожидается " + std::string(words.Expected));
  }
  return bytes;
}

constexpr std::string_view SecretExpected =
    "секрет из 64 шестнадцатеричных цифр (0–9, a–f), 32 байта; пробелы между ними не считаются";
constexpr std::string_view SealExpected =
    "печать из 64 шестнадцатеричных цифр (0–9, a–f), SHA-256 секрета; пробелы между ними не "
    "считаются";

}  // namespace

std::string TSecret::Text() const { return HexText(Bytes, true); }

std::string TSecret::Digits() const { return HexText(Bytes, false); }

std::string TSeal::Text() const { return HexText(Digest, true); }

std::string TSeal::Digits() const { return HexText(Digest, false); }

TSecret DrawSecret() {
  TSecret secret;
  FillSystemRandom(secret.Bytes);
  return secret;
}

TSeal SealOf(const TSecret& secret) { return TSeal{Sha256(secret.Bytes)}; }

TSecret ParseSecret(std::string_view text) {
  return TSecret{ReadHex(text, {"секрет", "в нём", SecretExpected})};
}

TSeal ParseSeal(std::string_view text) {
  return TSeal{ReadHex(text, {"печать", "в ней", SealExpected})};
}

void CheckSecret(const TSeal& seal, const TSecret& secret) {
  const TSeal own = SealOf(secret);
  if (own == seal) return;
  throw TInputError("секрет " + Quote(secret.Text(), QuotedChars) + " не подходит к печати " +
                    Quote(seal.Text(), QuotedChars) + ": его SHA-256 — " +
                    Quote(own.Text(), QuotedChars) +
                    "; ожидается секрет, из которого сделана эта печать");
}

}  // namespace tarvela
