#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "rosterfile/files.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

namespace {

namespace fs = std::filesystem;
using files::EFault;

// A file opened for reading, closed when done with.
class TReadHandle {
 public:
  explicit TReadHandle(int fd) : fd_(fd) {}
  TReadHandle(const TReadHandle&) = delete;
  TReadHandle& operator=(const TReadHandle&) = delete;
  ~TReadHandle() { ::close(fd_); }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The kind of file, other than a folder or a regular file, `mode` is.
EReadFault KindFault(mode_t mode) {
  if (S_ISFIFO(mode)) return EReadFault::Fifo;
  if (S_ISSOCK(mode)) return EReadFault::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EReadFault::Device;
  return EReadFault::NotRegular;
}

TFileBytes ReadOpened(int fd, bool regularOnly, std::size_t limit) {
  struct stat found {};
  if (::fstat(fd, &found) != 0) return {EReadFault::ReadError, {}};
  if (S_ISDIR(found.st_mode)) return {EReadFault::Folder, {}};
  if (!S_ISREG(found.st_mode)) {
    if (regularOnly) return {KindFault(found.st_mode), {}};
  } else if (static_cast<std::uintmax_t>(found.st_size) > limit) {
    return {EReadFault::TooLarge, {}};
  }
  // Known to be a regular file, it is read with the reads waiting again.
  if (regularOnly) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      return {EReadFault::ReadError, {}};
    }
  }
  return ReadUpTo(limit, [fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
    for (;;) {
      const auto got = ::read(fd, buffer, size);
      if (got >= 0 || errno != EINTR) return got;
    }
  });
}

// The file a save replaces: a symbolic link is followed to the end of its
// chain, as the system follows one on opening, so that the link is left
// alone and the file it names gets the new text. A dangling link names the
// file to create.
fs::path FinalTarget(const std::string& path) {
  fs::path target = FileSystemPath(path);
  // The system's own bound on a chain (Linux follows 40).
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    if (hops == 40) files::Refuse(path, EFault::LinkLoop, true);
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) files::Refuse(path, files::FaultOf(error.value()), true);
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The new file takes the old one's owner and group where the user may give
// them (root, or a group the user belongs to), then its permissions. A
// group that cannot be kept gets none of the old group's permissions, so
// that a file shared with one group is never opened to another.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 0777;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    if (made.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(070);
  }
  return ::fchmod(fd, mode) == 0;
}

// After the rename the folder's entry is flushed too, so that the new file
// is the one found after a power cut. A folder that cannot be flushed (some
// file systems refuse) leaves the file saved all the same.
void FlushFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TFileBytes ReadWholeFile(const std::string& path, bool regularOnly, std::size_t limit) {
  // A pipe opened without O_NONBLOCK waits for a writer, and a device may
  // wait for whatever it serves; with it the open returns at once and the
  // handle says what was opened. No terminal opened here becomes the
  // program's own.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
  int fd = -1;
  do {
    fd = ::open(FileSystemPath(path).c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {files::UnopenedFault(path, regularOnly), {}};
  const TReadHandle file(fd);
  return ReadOpened(file.Fd(), regularOnly, limit);
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  // A write past the file-size limit (ulimit -f) would otherwise end the
  // program with SIGXFSZ, leaving the new file behind; ignored, the write
  // fails with EFBIG and the save is refused as any other.
  static const bool fileSizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)fileSizeSignalIgnored;

  const fs::path target = FinalTarget(path);
  const std::string leaf = target.filename().string();
  if (leaf.empty() || leaf == "." || leaf == "..") {
    const bool folder = fs::is_directory(target);
    files::Refuse(path, folder ? EFault::IsFolder : EFault::NoFileName, false);
  }
  std::optional<struct stat> old;
  if (struct stat found{}; ::stat(target.c_str(), &found) == 0) {
    if (S_ISDIR(found.st_mode)) files::Refuse(path, EFault::IsFolder, false);
    if (!S_ISREG(found.st_mode)) files::Refuse(path, EFault::NotRegularFile, false);
    old = found;
  } else if (errno != ENOENT) {
    files::Refuse(path, files::FaultOf(errno), false);
  }
  const bool hadFile = old.has_value();
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  // Until it has the old file's permissions the new file is the user's
  // alone; a file new to the folder gets what the user's umask gives.
  fs::path temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temporary =
        folder / files::TemporaryLeaf(leaf, static_cast<unsigned long>(::getpid()), attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hadFile ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) {
      files::Refuse(path, files::FaultOf(errno), hadFile);
    }
  }
  int error = 0;
  if ((old && !KeepOwnerAndMode(fd, *old)) || !WriteAll(fd, text) || ::fsync(fd) != 0) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) == 0) {
    FlushFolder(folder);
    return;
  }
  if (error == 0) error = errno;
  ::unlink(temporary.c_str());
  files::Refuse(path, files::FaultOf(error), hadFile);
}

}  // namespace tarvela
