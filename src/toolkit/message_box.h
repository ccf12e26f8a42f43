#pragma once

// Every message box the program shows, the standard error box and the
// warnings alike, goes through ShowMessageBox. Tests take the seam over so
// that no box ever waits for a click.

#include <functional>
#include <string>
#include <string_view>

enum class TMsgDlgType { mtWarning, mtError, mtInformation };

struct TMessageBox {
  TMsgDlgType Type;
  std::string Caption;
  std::string Text;
};

using TMessageBoxSeam = std::function<void(const TMessageBox&)>;

// Shows a modal box with one OK button and returns once it is dismissed.
void ShowMessageBox(TMsgDlgType type, std::string_view caption, std::string_view text);

// The platform's own modal box, as the backend draws it; ShowMessageBox
// uses it unless a seam is in place.
void ShowStandardMessageBox(const TMessageBox& box);

// Replaces the way boxes are shown and returns the seam in place before.
// An empty seam restores the standard boxes.
TMessageBoxSeam SetMessageBoxSeam(TMessageBoxSeam seam);
