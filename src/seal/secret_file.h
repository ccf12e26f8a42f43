#pragma once

// The sealer's secret file: the one place a secret is kept from the seal
// to the reveal, a small text of its own (never a roster file, which is
// shared):
//   tarvela-battles-secret-1
//   # one or more lines of warning: keep the file, show it to no one
//   secret=8 groups of 8 hex digits
//   seal=8 groups of 8 hex digits
// each line ended by a line feed. Read back, a carriage return before a
// line feed, a UTF-8 byte-order mark, blank lines and lines beginning with
// '#' are passed over, so that a file opened and saved in an editor still
// reads; the seal is checked against the secret, so that a damaged file is
// told from a whole one.

#include <cstddef>
#include <string>
#include <string_view>

#include "seal/seal.h"

namespace tarvela {

// The file's first line; a file of another layout would have another.
inline constexpr std::string_view SecretFileVersion = "tarvela-battles-secret-1";
inline constexpr std::string_view SecretFileExtension = ".tarvela-secret";
// A larger file is refused before it is read: a whole one is a few hundred
// bytes.
inline constexpr std::size_t MaxSecretFileBytes = 64 * 1024;

std::string SecretFileText(const TSecret& secret);

// The secret of a file's text. Throws TInputError naming `fileName` and
// what is wrong: not a secret file (its first line), a line it does not
// hold, a secret or seal line missing, repeated or unreadable, or a seal
// that is not the secret's.
TSecret ReadSecretFileText(std::string_view text, std::string_view fileName);

// The secret of the regular file `path` names, read whole. Throws
// TInputError naming the file as `shownName`: why it could not be read
// ("не найден", "это папка", …) and what is expected, or what
// ReadSecretFileText finds wrong in it.
TSecret ReadSecretFile(const std::string& path, std::string_view shownName);

}  // namespace tarvela
