/*
 * Builds a link whose fragment carries both teams and the battle key as name=value pairs,
 * attackers first, the key last. Each value is percent-encoded on its way in, so the separators
 * stay unambiguous.
 */
#include "commands/link.h"

#include "commands/shell_quote.h"

namespace tarvela {

std::string PercentEncoded(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A plain char may be negative, and its shifted value would then index outside Hex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == ':';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // High half first: '+' is 0x2B, giving '2', then 'B'.
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
  }
  return out;
}

std::string BattleLink(std::string_view base, const TRosters& rosters, const TBattleKey& key) {
  std::string link(base);
  link += '#';
  const auto add = [&link](std::string_view name, std::string_view value) {
    // Encoded values never hold a raw '#', so only the first pair goes without '&'.
    if (link.back() != '#') link += '&';
    link += name;
    link += '=';
    link += PercentEncoded(value);
  };
  for (const TFighter& fighter : rosters.Attackers) add("a", FighterArgument(fighter));
  for (const TFighter& fighter : rosters.Defenders) add("d", FighterArgument(fighter));
  add("seed", key.Text());
  return link;
}

}  // namespace tarvela
