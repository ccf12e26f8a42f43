#pragma once

// The platform's file dialogs and its clipboard. Tests take the dialogs'
// seam over, as they do the message boxes', so that no dialog ever waits
// for the user.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TForm;

enum class TFileDialogKind { Open, Save };

struct TFileDialog {
  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  // Pairs of a description and its patterns, separated by '|':
  // "Составы (*.json)|*.json|Все файлы (*)|*".
  std::string Filter;
  // The extension a typed name without one gets, without the dot: "json".
  std::string DefaultExt;
  // The file proposed, or empty.
  std::string FileName;
};

using TFileDialogSeam = std::function<std::optional<std::string>(const TFileDialog&)>;

// Shows the modal dialog over `owner` and returns the file the user chose
// (UTF-8), or nothing when the dialog was cancelled. A save dialog asks
// before a chosen file that exists is replaced.
std::optional<std::string> ExecuteFileDialog(const TForm* owner, const TFileDialog& dialog);

// The platform's own dialog, as the backend draws it; ExecuteFileDialog
// uses it unless a seam is in place.
std::optional<std::string> ShowStandardFileDialog(const TForm* owner, const TFileDialog& dialog);

// Replaces the way file dialogs are shown and returns the seam in place
// before. An empty seam restores the standard dialogs.
TFileDialogSeam SetFileDialogSeam(TFileDialogSeam seam);

// The name by which the user knows a file that the program read or wrote,
// for the commands it shows: none where that is the file's own path (the
// desktop); in the page, whose files live in the module's own memory, the
// name the file was picked or downloaded under, which a command run in the
// folder where it landed finds.
std::optional<std::string> UserFileName(const std::string& path);

// The clipboard's text, UTF-8.
void SetClipboardText(std::string_view text);
std::string ClipboardText();

// Texts the program keeps from one run to the next where the platform
// keeps them for it, each under a name of the program's: in a browser the
// site's own storage there, until the user clears the site's data. The
// desktop keeps none here, the user's files being where its texts stay:
// KeepsTexts() is false and KeepText keeps nothing.
bool KeepsTexts();
// Keeps `text` under `name`, over what the name held; false when it was
// not kept (none kept here, or the browser refused: its storage full or
// turned off).
bool KeepText(std::string_view name, std::string_view text);
// Every text kept under a name that begins with `prefix`, as name and
// text, ordered by name.
std::vector<std::pair<std::string, std::string>> KeptTexts(std::string_view prefix);
