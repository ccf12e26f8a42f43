/*
 * Writes the text byte for byte into a newly made file, returning false when the name is taken and
 * refusing on other failures.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "rosterfile/files.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

bool WriteNewFile(const std::string& path, std::string_view text) {
  const std::wstring name = FileSystemPath(path).wstring();
  // _O_EXCL: made here or not at all, whatever stands at the path.
  const int fd =
      ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    files::Refuse(path, files::FaultOf(errno), false);
  }
  int error = 0;
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    const int wrote = ::_write(fd, text.data() + done, static_cast<unsigned>(text.size() - done));
    if (wrote < 0) error = errno;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  if (error == 0 && ::_commit(fd) != 0) error = errno;
  // Closed even after a failed write, but the first error is the one reported.
  if (::_close(fd) != 0 && error == 0) error = errno;
  // The descriptor is closed by now: Windows would not delete the file while it is open here.
  if (error != 0) {
    ::_wunlink(name.c_str());
    files::Refuse(path, files::FaultOf(error), false);
  }
  return true;
}

}  // namespace tarvela
