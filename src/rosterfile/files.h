#pragma once

// Files named by UTF-8 paths, as every path in the program is: the path
// std::filesystem reads, and a file written all at once or not at all.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvela {

// The file a UTF-8 path names. On Windows the file system's names are
// UTF-16, and a narrow name would be read in the ANSI code page, which has
// no room for most of Unicode; std::filesystem reads a path as UTF-8 only
// from char8_t.
std::filesystem::path FileSystemPath(const std::string& utf8);

// Writing a file failed; the message names the file and what went wrong.
class TSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `text` to `path` all at once or not at all: into a new file in the
// same folder, flushed to the disk, then renamed over `path`. Whatever
// fails, `path` keeps what it held before and the new file is removed.
// Throws TSaveError.
void WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace tarvela
