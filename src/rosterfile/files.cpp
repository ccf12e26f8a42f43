#include "files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "input/input_error.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

namespace {

// What went wrong with a file, in a few words, from the system's error code.
std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "нет прав на запись";
    case ENOENT:
    case ENOTDIR:
      return "папка не найдена";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "нет места на диске";
    case EISDIR:
      return "это папка";
    default:
      return "ошибка записи (код " + std::to_string(error) + ")";
  }
}

[[noreturn]] void RefuseSave(const std::string& path, int error) {
  throw TSaveError("файл " + QuoteWhole(path) + " не сохранён: " + Reason(error) +
                   "; прежнее содержимое файла не изменено");
}

// A name for the new file beside the target, not yet taken when it is
// opened with O_EXCL.
std::filesystem::path TemporaryName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return FileSystemPath(path + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++) + "-" + std::to_string(attempt));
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

}  // namespace

std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  std::filesystem::path temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryName(path, attempt);
    fd = files::OpenNewFile(temporary);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) RefuseSave(path, errno);
  }
  int error = 0;
  if (!WriteAll(fd, text) || !files::FlushToDisk(fd)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    std::error_code renameError;
    std::filesystem::rename(temporary, FileSystemPath(path), renameError);
    if (!renameError) {
      files::FlushFolder(path);
      return;
    }
    error = renameError.value();
  }
  std::error_code removeError;
  std::filesystem::remove(temporary, removeError);
  RefuseSave(path, error);
}

}  // namespace tarvela
