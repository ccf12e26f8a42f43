#pragma once

// A folder of input files for one test, named after the test's kind and
// the process, and removed with everything in it afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tarvela::cli::testing {

class TTempFolder {
 public:
  explicit TTempFolder(const std::string& kind)
      : path_(std::filesystem::temp_directory_path() /
              ("tarvela-cli-" + kind + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TTempFolder() { std::filesystem::remove_all(path_); }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // The folder's path in UTF-8, as the program takes paths on every
  // platform.
  std::string Text() const { return Utf8(path_); }

  // Writes the bytes to a file of that name (UTF-8, perhaps under a
  // subfolder, made as needed) in the folder; its path in UTF-8.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const auto path = path_ / std::u8string(name.begin(), name.end());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8(path);
  }

  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarvela::cli::testing
