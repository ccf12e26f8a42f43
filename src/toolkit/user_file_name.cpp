// On the desktop the user knows a file by its path, which the commands the
// program shows give whole; the page names its files otherwise.

#include "toolkit/dialogs.h"

std::optional<std::string> UserFileName(const std::string& /*path*/) { return std::nullopt; }
