/*
 * Creates a file that must not exist yet, writes and syncs the text, and removes the partial file
 * if a step after the opening fails.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "rosterfile/files.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

bool WriteNewFile(const std::string& path, std::string_view text) {
  // O_EXCL: made here or not at all, whatever stands at the path, a
  // symbolic link included.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    files::Refuse(path, files::FaultOf(errno), false);
  }
  int error = 0;
  // A short write of 4 bytes out of 10 resumes at byte 4; an interrupted one changes neither
  // `done` nor `error`, so it is retried.
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    files::Refuse(path, files::FaultOf(error), false);
  }
  return true;
}

}  // namespace tarvela
