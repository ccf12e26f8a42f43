// On the desktop the program's texts stay in the files the user chooses;
// it keeps none of its own.

#include "toolkit/dialogs.h"

bool KeepsTexts() { return false; }

bool KeepText(std::string_view /*name*/, std::string_view /*text*/) { return false; }

std::vector<std::pair<std::string, std::string>> KeptTexts(std::string_view /*prefix*/) {
  return {};
}
