#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "files_platform.h"

namespace tarvela::files {

// The wide path, so that any Unicode name opens.
int OpenNewFile(const std::filesystem::path& path) {
  return ::_wopen(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, _S_IREAD | _S_IWRITE);
}

bool FlushToDisk(int fd) { return ::_commit(fd) == 0; }

// Windows has no call that flushes a folder's entry; the file itself was
// flushed before the rename.
void FlushFolder(const std::string& /*path*/) {}

}  // namespace tarvela::files
