#pragma once

// A battle as a link: the address of the page that plays it, then after '#'
// the teams, the battle's key and a check,
//   BASE#v=2&a=NAME:CLASS:LEVEL&...&d=NAME:CLASS:LEVEL&...&seed=SEED%2BDRAWS&k=CHECK
// each value percent-encoded UTF-8. `a=` is an attacker and `d=` a
// defender, in order, in the form -a and -d take; `seed=` the key of the
// battle the link plays at once. `v=2` says the link ends with its check:
// `k=` and the CRC-32 of everything before "&k=", in eight hex digits, so
// that a link cut short or changed on its way is told from a whole one.
// Links made before the check (no `v=`, no `k=`) are read as they were.
//
// A sealed battle's link holds no key, which follows from the rest:
//   BASE#v=2&a=...&d=...&seal=SEAL&secret=SECRET&words=WORDS&n=NUMBER&k=CHECK
// the seal and the secret as 64 hex digits with no blanks, for two sealers
// both seals and then both secrets, each in the order the seals were
// posted; the words percent-encoded as a name is, `n=` the battle's number
// under the seal. Its battle is played only when every secret is its
// seal's and the seed follows; otherwise the teams open with a warning.
//
// A link is what someone was sent, not a command line: its reader takes
// these pieces alone (it never names a file), mends what forums and chats
// do to links where the mending is unambiguous, and says in the link's own
// terms what it could not read, keeping whatever it could.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/battle_key.h"
#include "engine/fighter.h"
#include "engine/rosters.h"
#include "seal/sealed_battle.h"

namespace tarvela {

// Every byte but the unreserved letters, digits, "-._~" and ':' as %XX
// (capital hex digits), so that '&', '#', '+', '%' and blanks in a name
// stay in the value they belong to.
std::string PercentEncoded(std::string_view text);
// %XX escapes, in either case, as the bytes they stand for; a '%' that
// starts none stands for itself.
std::string PercentDecoded(std::string_view text);

// The CRC-32 of IEEE 802.3 (zlib's, PNG's): reflected, polynomial
// 0xEDB88320, starting from and finished with 0xFFFFFFFF. A check of a
// link against damage, not a seal: anyone can make a link that passes it.
std::uint32_t Crc32(std::string_view bytes);

// The part after '#' of the link that opens these teams and, given a key,
// plays that battle at once.
std::string LinkFragment(const TRosters& rosters, const std::optional<TBattleKey>& key);

// The link that opens these teams and plays the battle of this key; `base`
// is the page's address without a fragment.
std::string BattleLink(std::string_view base, const TRosters& rosters, const TBattleKey& key);

// The part after '#' and the whole link of a revealed sealed battle: its
// teams, seals, secrets, words and number.
std::string LinkFragment(const TSealedBattle& battle);
std::string BattleLink(std::string_view base, const TSealedBattle& battle);

// What a link holds, as far as it could be read.
struct TLinkReading {
  std::vector<TFighter> Attackers;
  std::vector<TFighter> Defenders;
  std::optional<TBattleKey> Key;
  // A sealed battle read whole whose every secret is its seal's: Key is
  // then the battle of the seed they reveal, with no draws before it.
  // Never set beside a warning.
  std::optional<TSealedBattle> Sealed;
  // Empty when the link was read whole. Otherwise one warning in the
  // link's own terms: what was wrong with it, what of it was read, and
  // what to do; a battle is then not to be played, since it might not be
  // the one the link was made for.
  std::string Warning;

  bool Whole() const { return Warning.empty(); }
};

// Reads the part of a link after '#' (a leading '#' is passed over).
// Mended on the way: "&amp;" for '&' (as a forum writes a link into its
// page, once or more, and with its ';' as %3B, or as "&#38;"), the marks
// glued after the link's last value (".", ",", ")", "»", quotes and the
// like), and a class or level in another case or in Latin letters that
// look the same («МАГ», «FIGHTER», «BK»), as the window's fields take it.
// A side holds at most MaxFighters: of more, the first are kept. A sealed
// battle's link that does not check (a seal, a secret, the words or the
// number refused, or a secret that is not its seal's) opens its teams with
// a warning of what did not check, and no key.
TLinkReading ReadLink(std::string_view fragment);

}  // namespace tarvela
