// The file dialogs and the clipboard in the page.
//
// A page has no file system of the user's to write into: a save goes to a
// file of the module's own memory, named as the dialog proposes, and once
// the handler has written it the browser is handed its bytes as a download
// under that name. What the program saves is therefore written by its own
// code, byte for byte as on the desktop. A picture the program saves
// elsewhere is a download of its file's name alike.
//
// An open shows the browser's file picker, which answers only after the
// handler has ended: the handler is told the dialog was cancelled, and once
// the picked file has been read into the module's memory the same command
// runs again, its dialog answered with that file. The program then reads
// it with its own code, refusals and all.

#include "toolkit/dialogs.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/message_box.h"
#include "toolkit/web/native.h"

namespace {

struct TDownload {
  std::filesystem::path File;
  // The folder of the module's memory made for the download, which goes
  // with it; empty for a file the program wrote where it chose.
  std::filesystem::path Folder;
};

// The files save dialogs gave out whose downloads are still to come.
std::set<std::filesystem::path>& DialogDownloads() {
  static std::set<std::filesystem::path> files;
  return files;
}

// The bytes as the browser's download of the file's name.
void Offer(void* pending) {
  const std::unique_ptr<TDownload> download(static_cast<TDownload*>(pending));
  DialogDownloads().erase(download->File);
  std::ifstream file(download->File, std::ios::binary);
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
    link.set("download", ToJs(download->File.filename().string()));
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
  if (!download->Folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(download->Folder, ignored);
  }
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

// A folder of the module's memory that no other file uses.
std::filesystem::path NewFolder(const char* under) {
  static int last = 0;
  return std::filesystem::path(under) / std::to_string(++last);
}

struct TUserAction {
  const void* Owner = nullptr;
  std::function<void()> Run;
};

TUserAction& LastUserAction() {
  static TUserAction action;
  return action;
}

// The answer a picked file gives the open dialog of that title, when the
// command that asked runs again.
struct TPicked {
  std::string Title;
  std::string Path;
};

std::optional<TPicked>& Picked() {
  static std::optional<TPicked> picked;
  return picked;
}

// The browser's picker, and the reading of the file picked; one at a time.
// The kinds of file the picker offers: the first filter's patterns
// ("*.tarvela *.json" gives ".tarvela,.json"), or else the default
// extension's.
std::string AcceptOf(const TFileDialog& dialog) {
  std::string accept;
  const std::size_t start = dialog.Filter.find('|');
  if (start != std::string::npos) {
    const std::size_t end = dialog.Filter.find('|', start + 1);
    std::string_view patterns = std::string_view(dialog.Filter).substr(start + 1);
    if (end != std::string::npos) patterns = patterns.substr(0, end - start - 1);
    while (!patterns.empty()) {
      const std::size_t blank = patterns.find(' ');
      const std::string_view pattern = patterns.substr(0, blank);
      if (pattern.size() > 2 && pattern.substr(0, 2) == "*.") {
        if (!accept.empty()) accept += ',';
        accept += pattern.substr(1);
      }
      patterns = blank == std::string_view::npos ? std::string_view() : patterns.substr(blank + 1);
    }
  }
  if (accept.empty() && !dialog.DefaultExt.empty()) accept = "." + dialog.DefaultExt;
  return accept;
}

class TPicker {
 public:
  void Show(const TFileDialog& dialog) {
    title_ = dialog.Title;
    action_ = LastUserAction();
    if (input_.isUndefined()) {
      input_ = MakeElement("input", Document()["body"]);
      input_.set("type", "file");
      input_.set("className", "tk-file");
      input_.set("tabIndex", -1);
      changed_ = Listen(input_, "change", [this](val) { Read(); });
    }
    input_.set("accept", ToJs(AcceptOf(dialog)));
    input_.set("value", "");
    input_.call<void>("click");
  }

 private:
  void Read() {
    const val files = input_["files"];
    if (files["length"].as<int>() == 0) return;
    Upload(files[0], false, [this](const std::string& name) {
      // The command that asked runs again, if what it belongs to is still there.
      if (LastUserAction().Owner != action_.Owner || !action_.Run) return;
      Picked() = TPicked{title_, name};
      action_.Run();
      Picked().reset();
    });
  }

  val input_ = val::undefined();
  std::unique_ptr<TListener> changed_;
  std::string title_;
  TUserAction action_;
};

// One file being read into the module's memory; it goes once it is read.
class TUploading {
 public:
  TUploading(val file, std::function<void(const std::string&)> done)
      : file_(std::move(file)), done_(std::move(done)) {
    reader_ = val::global("FileReader").new_();
    loaded_ = Listen(reader_, "load", [this](val) { Finish(true); });
    failed_ = Listen(reader_, "error", [this](val) { Finish(false); });
    reader_.call<void>("readAsArrayBuffer",
                       file_.call<val>("slice", 0, static_cast<double>(UploadLimit)));
  }

 private:
  void Finish(bool read) {
    std::string name = std::filesystem::path(FromJs(file_["name"])).filename().string();
    if (name.empty()) name = "file";
    std::string data;
    if (read) {
      const val bytes = val::global("Uint8Array").new_(reader_["result"]);
      data.resize(bytes["length"].as<std::size_t>());
      val(emscripten::typed_memory_view(data.size(), reinterpret_cast<unsigned char*>(data.data())))
          .call<void>("set", bytes);
    }
    // A file the browser could not read is not there for the program, which
    // says so by its name.
    const std::filesystem::path path = UploadFolder() / name;
    if (read) {
      std::ofstream(path, std::ios::binary)
          .write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    done_(name);
    // Not from inside its own listener's call.
    emscripten_set_timeout([](void* self) { delete static_cast<TUploading*>(self); }, 0, this);
  }

  val file_;
  val reader_ = val::undefined();
  std::unique_ptr<TListener> loaded_;
  std::unique_ptr<TListener> failed_;
  std::function<void(const std::string&)> done_;
};

}  // namespace

std::filesystem::path UploadFolder() {
  const std::filesystem::path folder("/uploads");
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  std::filesystem::current_path(folder, failed);
  return folder;
}

void Upload(const val& file, bool folder, std::function<void(const std::string& name)> done) {
  std::string name = std::filesystem::path(FromJs(file["name"])).filename().string();
  if (name.empty()) name = "file";
  // What an earlier file of that name left goes first, a folder too.
  std::error_code failed;
  std::filesystem::remove_all(UploadFolder() / name, failed);
  if (folder) {
    std::filesystem::create_directory(UploadFolder() / name, failed);
    done(name);
    return;
  }
  new TUploading(file, std::move(done));
}

void SetUserAction(const void* owner, std::function<void()> action) {
  LastUserAction() = TUserAction{owner, std::move(action)};
}

void ForgetUserAction(const void* owner) {
  if (LastUserAction().Owner == owner) LastUserAction() = TUserAction{};
}

std::optional<std::string> ShowStandardFileDialog(const TForm* /*owner*/,
                                                  const TFileDialog& dialog) {
  if (dialog.Kind == TFileDialogKind::Open) {
    if (Picked() && Picked()->Title == dialog.Title) {
      std::string path = Picked()->Path;
      Picked().reset();
      return path;
    }
    static TPicker picker;
    picker.Show(dialog);
    return std::nullopt;
  }
  const std::filesystem::path folder = NewFolder("/downloads");
  auto download = std::make_unique<TDownload>(TDownload{folder / DownloadName(dialog), folder});
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) return std::nullopt;
  const std::string path = download->File.string();
  DialogDownloads().insert(download->File);
  emscripten_set_timeout(&Offer, 0, download.release());
  return path;
}

void OfferDownload(const std::string& path) {
  if (DialogDownloads().contains(path)) return;
  emscripten_set_timeout(&Offer, 0, new TDownload{path, {}});
}

// Every file a dialog gives lives in the module's memory: the user knows
// it by its own name alone, that of the download or of the file picked.
std::optional<std::string> UserFileName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.empty()) return std::nullopt;
  return name;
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
  // The browser may refuse (no permission, the page not in front); the
  // user hears of it, since the clipboard then holds something else.
  written.call<val>("catch", val::module_property("toolkitClipboardRefused"));
}

namespace {

void SayClipboardRefused(val /*reason*/) {
  ShowMessageBox(TMsgDlgType::mtWarning, Application != nullptr ? Application->Title() : "",
                 "Браузер не дал записать в буфер обмена, и там осталось прежнее. Разрешите "
                 "странице доступ к буферу обмена в настройках сайта или выделите текст и "
                 "скопируйте его сами (Ctrl+C).");
}

}  // namespace

EMSCRIPTEN_BINDINGS(toolkit_web_clipboard) {
  emscripten::function("toolkitClipboardRefused", &SayClipboardRefused);
}

std::string ClipboardText() { return Copied(); }

// The program's texts in the site's local storage, which stays on this
// browser until the user clears the site's data. A browser may refuse it
// (storage turned off, a private window's quota spent): reaching it or
// writing to it then throws, which is caught here and said as not kept.
// clang-format off
EM_JS(int, toolkit_storage_open, (), {
  try {
    return typeof localStorage === "object" && localStorage !== null && localStorage.length >= 0;
  } catch (refused) {
    return 0;
  }
});

EM_JS(int, toolkit_storage_keep, (const char* name, const char* text), {
  try {
    localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
    return localStorage.getItem(UTF8ToString(name)) === UTF8ToString(text);
  } catch (refused) {
    return 0;
  }
});
// clang-format on

bool KeepsTexts() { return toolkit_storage_open() != 0; }

bool KeepText(std::string_view name, std::string_view text) {
  return toolkit_storage_keep(std::string(name).c_str(), std::string(text).c_str()) != 0;
}

std::vector<std::pair<std::string, std::string>> KeptTexts(std::string_view prefix) {
  std::vector<std::pair<std::string, std::string>> kept;
  if (!KeepsTexts()) return kept;
  const val storage = val::global("localStorage");
  const int count = storage["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const val name = storage.call<val>("key", i);
    if (!name.isString()) continue;
    std::string text = FromJs(name);
    if (!text.starts_with(prefix)) continue;
    const val stored = storage.call<val>("getItem", name);
    if (stored.isString()) kept.emplace_back(std::move(text), FromJs(stored));
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}
