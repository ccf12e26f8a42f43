// Where a desktop program's links point: the site the build was given
// (-DTARVELA_SITE_URL=https://...), the page that plays what the program
// plays; a build given none makes no links.

#include "toolkit/application.h"

std::optional<std::string> TApplication::PageAddress() {
  const std::string_view site = TARVELA_SITE_URL;
  if (site.empty()) return std::nullopt;
  return std::string(site);
}
