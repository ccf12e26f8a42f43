/*
 * Holds the parts of reading and saving that don't depend on the platform's own calls. On the
 * reading side, ReadUpTo collects bytes from a callback and UnopenedFault explains an open that
 * has already failed. On the saving side, TemporaryLeaf names the new file, FaultOf sorts an error
 * code and Refuse turns the fault into the exception. The only state kept between calls is the
 * counter in TemporaryLeaf.
 */
#include "rosterfile/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include "input/input_error.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TFileBytes ReadUpTo(std::size_t limit,
                    const std::function<std::ptrdiff_t(char*, std::size_t)>& readSome) {
  TFileBytes file;
  std::array<char, 65536> chunk;
  // A file of exactly `limit` bytes goes round once more: only a read that returns 0 tells it from
  // a longer one.
  while (file.Bytes.size() <= limit) {
    // Never asks for more than the one byte past the limit: with a limit of 100000 the full reads
    // ask for 65536 and then 34465 bytes, 100001 in all.
    const std::size_t want = std::min(chunk.size(), limit + 1 - file.Bytes.size());
    const std::ptrdiff_t got = readSome(chunk.data(), want);
    // Bytes already collected are dropped, so a caller never gets part of a file.
    if (got < 0) return {EReadFault::ReadError, {}};
    if (got == 0) break;
    file.Bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (file.Bytes.size() > limit) return {EReadFault::TooLarge, {}};
  return file;
}

namespace files {

namespace {

// The switch has no default, so a compiler can warn when a new EFault has no text; Other leaves it
// for the general sentence at the end.
std::string FaultText(EFault fault) {
  switch (fault) {
    case EFault::NameTooLong:
      return "слишком длинное имя файла или пути";
    case EFault::NoFolder:
      return "нет такой папки";
    case EFault::NotFolder:
      return "часть пути — не папка, а файл";
    case EFault::NoRoom:
      return "нет места на диске";
    case EFault::ReadOnlyDisk:
      return "диск или папка только для чтения";
    case EFault::ReadOnlyFile:
      return "файл только для чтения";
    case EFault::NoPermission:
      return "нет прав на запись";
    case EFault::IsFolder:
      return "это папка, а не файл";
    case EFault::NoFileName:
      return "в пути нет имени файла (он кончается разделителем папок)";
    case EFault::NotRegularFile:
      return "это не обычный файл (канал, устройство или сокет)";
    case EFault::SizeLimit:
      return "файл больше предела размера файлов, заданного системой";
    case EFault::LinkLoop:
      return "символические ссылки на пути образуют цикл";
    case EFault::InUse:
      return "файл занят другой программой";
    case EFault::Other:
      break;
  }
  return "система не дала записать файл";
}

}  // namespace

EReadFault UnopenedFault(const std::string& path, bool regularOnly) {
  using std::filesystem::file_type;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(FileSystemPath(path), error);
  const file_type type = status.type();
  // Tested before `error`, since a missing path can set the error code as well.
  if (type == file_type::not_found) return EReadFault::NotFound;
  if (error) return EReadFault::Inaccessible;
  if (type == file_type::directory) return EReadFault::Folder;
  if (regularOnly && type != file_type::regular) {
    switch (type) {
      case file_type::fifo:
        return EReadFault::Fifo;
      case file_type::socket:
        return EReadFault::Socket;
      case file_type::block:
      case file_type::character:
        return EReadFault::Device;
      default:
        return EReadFault::NotRegular;
    }
  }
  // Also the answer for a pipe or a device when `regularOnly` is false: its kind is then no reason
  // to refuse it.
  return EReadFault::CannotOpen;
}

EFault FaultOf(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return EFault::NameTooLong;
    // A save creates its file, so a missing name can only be a folder on the way.
    case ENOENT:
      return EFault::NoFolder;
    case ENOTDIR:
      return EFault::NotFolder;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return EFault::NoRoom;
    case EROFS:
      return EFault::ReadOnlyDisk;
    case EACCES:
    case EPERM:
      return EFault::NoPermission;
    case EISDIR:
    case ENOTEMPTY:
      return EFault::IsFolder;
    case EFBIG:
      return EFault::SizeLimit;
    case ELOOP:
      return EFault::LinkLoop;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return EFault::InUse;
    default:
      return EFault::Other;
  }
}

// Always throws, and callers rely on that to stop. Pass `hadFile` as true only while the old file
// still stands untouched, because the message promises so.
void Refuse(const std::string& path, EFault fault, bool hadFile) {
  std::string message = "файл " + QuoteWhole(path) + " не сохранён: " + FaultText(fault);
  if (hadFile) message += "; прежнее содержимое файла не изменено";
  throw TSaveError(message);
}

std::string TemporaryLeaf(std::string_view leaf, unsigned long process, unsigned attempt) {
  // Shared by all threads of the process and raised on each call, so two saves of one file at the
  // same time get different names even with equal `attempt`.
  static std::atomic<unsigned> counter{0};
  // What follows the target's name: at most 1 + 20 + 1 + 10 + 1 + 10 bytes.
  const std::string tail = ".tmp-" + std::to_string(process) + "-" + std::to_string(counter++) +
                           "-" + std::to_string(attempt);
  // The target's name is kept only as far as it leaves room for the rest,
  // cut where a UTF-8 character starts.
  constexpr std::size_t Room = 255 - 1 - 48;
  // Room is 206 bytes: 255 less the leading dot and 48 for the tail. Counting UTF-8 bytes also
  // keeps the Windows limit, as a UTF-16 unit takes at least one byte.
  std::size_t keep = std::min(leaf.size(), Room);
  // Bytes of the form 10xxxxxx continue a character. If a two-byte letter fills bytes 205 and 206,
  // `keep` drops from 206 to 205 and the letter is left out whole. A name that fits is not
  // examined.
  while (keep > 0 && keep < leaf.size() && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80)
    --keep;
  std::string name(1, '.');
  name.append(leaf.substr(0, keep));
  return name.append(tail);
}

}  // namespace files

}  // namespace tarvela
