// What the desktop backends' application objects have alike: a program
// started by its command line, never by a link, which keeps no link to
// open again, and ends itself when its window is closed.

#include "toolkit/application.h"

std::optional<std::string> TApplication::StartLink() { return std::nullopt; }

void TApplication::KeepLink(std::function<std::string()> /*link*/) {}

void TApplication::LinkChanged() {}

bool TApplication::CanQuit() { return true; }
