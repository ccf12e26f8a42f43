#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files_platform.h"

namespace tarvela::files {

int OpenNewFile(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool FlushToDisk(int fd) { return ::fsync(fd) == 0; }

// After the rename, the folder's entry is flushed too, so the new file is
// the one found after a power cut.
void FlushFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tarvela::files
