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

// Writing a file failed; the message names the file and, in words, what
// went wrong.
class TSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `text` to `path` all at once or not at all. A symbolic link is
// followed: the file it points to is the one replaced, in that file's own
// folder, and the link stays. The new file keeps the old one's permissions
// (and, where the system lets the user keep them, its owner and group; on
// Windows its attributes and security) from the moment it takes the old
// one's place. Whatever fails, `path` keeps what it held and the new file
// is removed. Throws TSaveError.
void WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace tarvela
