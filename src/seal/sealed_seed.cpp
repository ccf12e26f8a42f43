/*
 * Builds the text that pins down a sealed battle and takes the battle's seed from its HMAC.
 * SealedMessage checks the words, the number and the names while it lays out the lines in a fixed
 * order; SealedSeed keys the HMAC with the secrets and keeps four bytes of the digest. Every byte
 * of the message counts, the spellings in ClassNames and LevelNames included: changing one changes
 * the seeds of battles already sealed.
 */
#include "sealed_seed.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/text.h"
#include "input/count.h"
#include "input/input_error.h"

namespace tarvela {

namespace {

// Pads to at least four hex digits, so a line feed gives U+000A; eight digits, the most 32 bits
// need, still fit the buffer.
std::string CodeText(std::uint32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

std::string NumberExpected() {
  return "номер битвы под печатью: целое число от 1 до " + std::to_string(MaxSealedNumber);
}

void AppendFighters(std::string& message, std::string_view tag,
                    const std::vector<TFighter>& fighters) {
  for (const TFighter& fighter : fighters) {
    // A line feed inside a name would end its line early, and the rest could read as another line
    // of the message.
    if (const auto cp = FirstControlChar(fighter.Name)) {
      throw TInputError("в имени " + Quote(fighter.Name) + " управляющий символ " + CodeText(*cp) +
                        "; в запечатанной битве имя — одна строка текста");
    }
    message += tag;
    message += fighter.Name;
    message += ':';
    message += ClassNames[static_cast<std::size_t>(fighter.ClassIndex)];
    message += ':';
    message += LevelNames[static_cast<std::size_t>(fighter.Level)];
    message += '\n';
  }
}

}  // namespace

void CheckWords(std::string_view words) {
  const std::string expected =
      "; ожидается одна строка текста до " + std::to_string(MaxWordsLength) + " символов";
  // Counts characters, not bytes: 500 Cyrillic letters take 1000 bytes and still pass.
  const auto length = Utf8Length(words);
  if (!length) {
    throw TInputError("слова " + Quote(words) + " не в кодировке UTF-8" + expected);
  }
  if (const auto cp = FirstControlChar(words)) {
    throw TInputError("в словах " + Quote(words) + " управляющий символ " + CodeText(*cp) +
                      expected);
  }
  if (*length > MaxWordsLength) {
    throw TInputError("слова " + Quote(words, 20) + " длиннее " + std::to_string(MaxWordsLength) +
                      " символов (в них " + std::to_string(*length) + ")" + expected);
  }
}

std::uint32_t ParseSealedNumber(std::string_view text) {
  return static_cast<std::uint32_t>(ParseCount(text, 1, MaxSealedNumber, NumberExpected()));
}

std::string SealedMessage(std::span<const TSecret> secrets, const TRosters& rosters,
                          std::string_view words, std::uint32_t number) {
  // A wrong count is a caller's mistake rather than a user's, hence the other exception type;
  // RevealedSeed tests the count before it gets here.
  if (secrets.empty() || secrets.size() > MaxSealers) {
    throw std::invalid_argument("a sealed battle has 1 or 2 secrets, not " +
                                std::to_string(secrets.size()));
  }
  CheckWords(words);
  if (number < 1 || number > MaxSealedNumber) {
    throw TInputError("номер " + std::to_string(number) + " вне диапазона; ожидается " +
                      NumberExpected());
  }
  std::string message(SealedMessageVersion);
  message += '\n';
  for (const TSecret& secret : secrets) message += "seal=" + SealOf(secret).Digits() + "\n";
  AppendFighters(message, "a=", rosters.Attackers);
  AppendFighters(message, "d=", rosters.Defenders);
  message += "words=";
  message += words;
  message += "\nnumber=" + std::to_string(number) + "\n";
  return message;
}

std::uint32_t SealedSeed(std::span<const TSecret> secrets, const TRosters& rosters,
                         std::string_view words, std::uint32_t number) {
  const std::string message = SealedMessage(secrets, rosters, words, number);
  std::vector<std::uint8_t> key;
  // Order matters: secrets A and B give the 64-byte key AB, not BA, and the seal lines of the
  // message follow the same order.
  for (const TSecret& secret : secrets)
    key.insert(key.end(), secret.Bytes.begin(), secret.Bytes.end());
  const TDigest digest = HmacSha256(key, Bytes(message));
  // Digest bytes 01 02 03 04 give 0x01020304, or 16909060. The casts come before the shifts
  // because a byte of 0x80 or more, promoted to a signed int, would not fit once shifted by 24.
  return static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
         static_cast<std::uint32_t>(digest[2]) << 8 | static_cast<std::uint32_t>(digest[3]);
}

}  // namespace tarvela
