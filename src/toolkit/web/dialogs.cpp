// The file dialogs and the clipboard in the page.
//
// A page has no file system of the user's to write into: a save goes to a
// file of the module's own memory, named as the dialog proposes, and once
// the handler has written it the browser is handed its bytes as a download
// under that name. What the program saves is therefore written by its own
// code, byte for byte as on the desktop.

#include "toolkit/dialogs.h"

#include <emscripten/eventloop.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolkit/form.h"
#include "toolkit/web/native.h"

namespace {

struct TDownload {
  std::filesystem::path Folder;
  std::string Name;
};

// The bytes as the browser's download of that name; the folder goes.
void Offer(void* pending) {
  const std::unique_ptr<TDownload> download(static_cast<TDownload*>(pending));
  const std::filesystem::path path = download->Folder / download->Name;
  std::ifstream file(path, std::ios::binary);
  if (file) {
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const val view(emscripten::typed_memory_view(
        bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    // A copy out of the module's memory, which may move as it grows.
    const val copy = val::global("Uint8Array").new_(view);
    val parts = val::array();
    parts.call<void>("push", copy);
    val kind = val::object();
    kind.set("type", "application/octet-stream");
    const val blob = val::global("Blob").new_(parts, kind);
    const val address = val::global("URL").call<val>("createObjectURL", blob);
    val link = MakeElement("a", Document()["body"]);
    link.set("href", address);
    link.set("download", ToJs(download->Name));
    link.set("hidden", true);
    link.call<void>("click");
    link.call<void>("remove");
    // The browser has taken the bytes by the time a minute has passed.
    auto* kept = new val(address);
    emscripten_set_timeout(
        [](void* held) {
          const std::unique_ptr<val> address(static_cast<val*>(held));
          val::global("URL").call<void>("revokeObjectURL", *address);
        },
        60000, kept);
  }
  std::error_code ignored;
  std::filesystem::remove_all(download->Folder, ignored);
}

// The name a download gets: the proposed file's own name, with the
// dialog's extension when it has none.
std::string DownloadName(const TFileDialog& dialog) {
  std::string name = std::filesystem::path(dialog.FileName).filename().string();
  if (name.empty()) name = "file";
  if (std::filesystem::path(name).extension().empty() && !dialog.DefaultExt.empty()) {
    name += "." + dialog.DefaultExt;
  }
  return name;
}

}  // namespace

std::optional<std::string> ShowStandardFileDialog(const TForm* /*owner*/,
                                                  const TFileDialog& dialog) {
  // Nothing to open yet: the page reads no files of the user's.
  if (dialog.Kind == TFileDialogKind::Open) return std::nullopt;
  static int last = 0;
  auto download = std::make_unique<TDownload>(TDownload{
      std::filesystem::path("/downloads") / std::to_string(++last), DownloadName(dialog)});
  std::error_code failed;
  std::filesystem::create_directories(download->Folder, failed);
  if (failed) return std::nullopt;
  const std::string path = (download->Folder / download->Name).string();
  emscripten_set_timeout(&Offer, 0, download.release());
  return path;
}

namespace {

// The page may read the system's clipboard only asynchronously and only
// when the user allows it; what the program copied is kept here too, so
// that it reads back at once.
std::string& Copied() {
  static std::string text;
  return text;
}

}  // namespace

void SetClipboardText(std::string_view text) {
  Copied() = text;
  const val clipboard = val::global("navigator")["clipboard"];
  if (clipboard.isUndefined()) return;
  val written = clipboard.call<val>("writeText", ToJs(text));
  // A refusal (no focus, no permission) leaves the page as it was; the
  // promise's rejection is taken here so that it reports nothing.
  written.call<val>("catch", val::global("Boolean"));
}

std::string ClipboardText() { return Copied(); }
