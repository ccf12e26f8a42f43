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

  // Writes the bytes to a file of that name in the folder; its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const auto path = path_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarvela::cli::testing
