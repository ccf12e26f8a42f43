#pragma once

// Files named by UTF-8 paths, as every path in the program is: the path
// std::filesystem reads, a file read whole, and a file written all at once
// or not at all.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvela {

// The file a UTF-8 path names. On Windows the file system's names are
// UTF-16, and a narrow name would be read in the ANSI code page, which has
// no room for most of Unicode; std::filesystem reads a path as UTF-8 only
// from char8_t.
std::filesystem::path FileSystemPath(const std::string& utf8);

// Why a file's bytes could not be read: the file is missing, a folder on
// its way cannot be searched, it is of a kind not read, larger than the
// limit, cannot be opened, or reading it failed.
enum class EReadFault {
  None,
  NotFound,
  Inaccessible,
  Folder,
  Fifo,
  Socket,
  Device,
  NotRegular,
  TooLarge,
  CannotOpen,
  ReadError,
};

// A file's bytes, or why there are none.
struct TFileBytes {
  EReadFault Fault = EReadFault::None;
  std::string Bytes;
};

// A file's bytes, taken with `readSome` (which gives the number of bytes
// it put in the buffer, 0 at the file's end, below 0 on a failure) up to
// its end or one byte past `limit`: enough to know the file is too large,
// whatever its size said (pipes and devices have none).
TFileBytes ReadUpTo(std::size_t limit,
                    const std::function<std::ptrdiff_t(char*, std::size_t)>& readSome);

// Reads the whole file `path` names, at most `limit` bytes: a regular file
// larger than that is refused by its size, anything else once limit + 1
// bytes have come. With `regularOnly` the file is opened first, without
// waiting (a pipe with no writer opens at once), and what was opened is
// refused unless it is a regular file, so that nothing put in its place
// between a look at the path and the open can keep the reader waiting.
// Otherwise whatever the system opens is read, a pipe to its end.
TFileBytes ReadWholeFile(const std::string& path, bool regularOnly, std::size_t limit);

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

// Writes `text` to a new file `path`, readable by its owner alone where
// the system has owners, and on the disk before it returns: a file that
// holds a secret. Never touches a file that is there: false when `path`
// names anything already, a symbolic link included. Throws TSaveError
// when the file could not be made or written, and leaves nothing at
// `path` then (new_file_posix.cpp, new_file_windows.cpp).
bool WriteNewFile(const std::string& path, std::string_view text);

}  // namespace tarvela
