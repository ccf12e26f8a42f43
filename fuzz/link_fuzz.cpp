// A battle's link as a page's address hands it over, any bytes at all: it
// is read into what could be read, a side never more than it holds, with a
// warning of valid UTF-8 when it is not whole; and what was read, written
// as a link again, reads back whole to the same teams and key; a sealed
// battle read whole reads back from its own link as the same battle.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/link.h"
#include "engine/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tarvela::TLinkReading read = tarvela::ReadLink(text);
  const auto most = static_cast<std::size_t>(tarvela::MaxFighters);
  if (read.Attackers.size() > most || read.Defenders.size() > most) std::abort();
  if (!read.Whole() && !tarvela::Utf8Length(read.Warning)) std::abort();
  const tarvela::TRosters rosters{read.Attackers, read.Defenders};
  const tarvela::TLinkReading again = tarvela::ReadLink(tarvela::LinkFragment(rosters, read.Key));
  if (!again.Whole() || again.Attackers != rosters.Attackers ||
      again.Defenders != rosters.Defenders || again.Key != read.Key) {
    std::abort();
  }
  if (read.Sealed) {
    if (!read.Key || read.Sealed->Rosters.Attackers != rosters.Attackers ||
        read.Sealed->Rosters.Defenders != rosters.Defenders) {
      std::abort();
    }
    const tarvela::TLinkReading sealed = tarvela::ReadLink(tarvela::LinkFragment(*read.Sealed));
    if (!sealed.Sealed || sealed.Key != read.Key || sealed.Sealed->Words != read.Sealed->Words ||
        sealed.Sealed->Seals != read.Sealed->Seals ||
        sealed.Sealed->Secrets != read.Sealed->Secrets) {
      std::abort();
    }
  }
  return 0;
}
