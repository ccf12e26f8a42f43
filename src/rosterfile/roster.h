#pragma once

// Roster files, read and written the same way by the window and the command
// line; every fighter is checked before a battle begins, by the readers of
// what a user types (input/fighter_text.h).
//
// A roster file:
//   {"attackers": [{"name": "Альфа", "class": "маг", "level": "ВК"}, ...],
//    "defenders": [...]}
// Either list may be missing or empty; the level may also be a JSON integer
// 1 to 7. Any other key is refused, so a misspelt key never drops fighters
// unnoticed.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fighter.h"
#include "engine/rosters.h"
#include "rosterfile/files.h"

namespace tarvela {

// A larger file is refused before it is read.
inline constexpr std::size_t MaxRosterFileBytes = 4u << 20;

// The fighters of a roster file's text. Throws TInputError naming where
// the fault is, e.g. "attackers[2].level: ...".
TRosters ParseRosterJson(std::string_view text);
// Which files ReadRosterFile reads. The command line reads whatever the
// system opens, a pipe among them (`-r <(…)`), as programs on the command
// line do; the window reads regular files only, since reading a pipe waits
// for a writer and reading a device may never end: what the path names is
// opened without waiting and a pipe, a device or a socket is refused by
// what the handle says it is, as a folder is, so that nothing put in the
// file's place after a look at the path can keep the window waiting.
enum class EFileKinds { Any, RegularOnly };

// Reads and parses a roster file; its errors start with the file's name.
TRosters ReadRosterFile(const std::string& path, EFileKinds kinds = EFileKinds::Any);
// What a refusal to read a file of at most `limit` bytes says it is or
// what went wrong: "не найден", "это папка", "больше 4 МиБ", …
std::string ReadFaultText(EReadFault fault, std::size_t limit = MaxRosterFileBytes);
// Reads and parses a roster from a stream, up to MaxRosterFileBytes; its
// errors start with `where` ("стандартный ввод: ").
TRosters ReadRosterStream(std::istream& in, const std::string& where);

// A roster file's text: UTF-8 JSON that ParseRosterJson reads back to the
// same teams, one fighter a line, the names as entered, the level ВК as a
// string and 1 to 7 as numbers.
std::string FormatRosterJson(const TRosters& rosters);

// FormatRosterJson written with WriteFileAtomically.
void WriteRosterFile(const std::string& path, const TRosters& rosters);

}  // namespace tarvela
