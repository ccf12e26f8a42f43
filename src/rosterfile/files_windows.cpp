#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "input/input_error.h"
#include "rosterfile/files.h"
#include "rosterfile/files_platform.h"

namespace tarvela {

namespace {

namespace fs = std::filesystem;
using files::EFault;

EFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return EFault::NameTooLong;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return EFault::NoFolder;
    case ERROR_DIRECTORY:
      return EFault::NotFolder;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return EFault::NoRoom;
    case ERROR_WRITE_PROTECT:
      return EFault::ReadOnlyDisk;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EFault::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EFault::InUse;
    case ERROR_INVALID_NAME:
      return EFault::NoFileName;
    case ERROR_CANT_RESOLVE_FILENAME:
      return EFault::LinkLoop;
    default:
      return EFault::Other;
  }
}

TFileBytes ReadOpened(HANDLE handle, bool regularOnly, std::size_t limit) {
  // Opened without FILE_FLAG_BACKUP_SEMANTICS, the handle is never a
  // folder's: a file on a disk is a regular file.
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    if (regularOnly) {
      return {type == FILE_TYPE_PIPE   ? EReadFault::Fifo
              : type == FILE_TYPE_CHAR ? EReadFault::Device
                                       : EReadFault::NotRegular,
              {}};
    }
  } else if (LARGE_INTEGER size{};
             ::GetFileSizeEx(handle, &size) && static_cast<std::uint64_t>(size.QuadPart) > limit) {
    return {EReadFault::TooLarge, {}};
  }
  return ReadUpTo(limit, [handle](char* buffer, std::size_t size) -> std::ptrdiff_t {
    DWORD got = 0;
    if (::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) return got;
    // A pipe whose writer has closed it has come to its end.
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  });
}

// A folder on the way that is missing, or a file where a folder should be:
// Windows says "path not found" of both.
EFault MissingFolderFault(const fs::path& target) {
  for (fs::path folder = target.parent_path(); !folder.empty() && folder != folder.root_path();
       folder = folder.parent_path()) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EFault::NoFolder : EFault::NotFolder;
    }
  }
  return EFault::NoFolder;
}

// The attributes a file keeps when it is replaced.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, text.data(), chunk, &written, nullptr)) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

TFileBytes ReadWholeFile(const std::string& path, bool regularOnly, std::size_t limit) {
  // Opening never waits here: a pipe with no instance free refuses the
  // open, and the handle says what was opened. A folder refuses to open
  // and is told by its path.
  const HANDLE handle = ::CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {files::UnopenedFault(path, regularOnly), {}};
  const std::unique_ptr<void, decltype(&::CloseHandle)> closed(handle, &::CloseHandle);
  return ReadOpened(handle, regularOnly, limit);
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  const fs::path target = FileSystemPath(path);
  const std::wstring leaf = target.filename().wstring();
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool hadFile = attributes != INVALID_FILE_ATTRIBUTES;
  if (leaf.empty() || leaf == L"." || leaf == L"..") {
    const bool folder = hadFile && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    files::Refuse(path, folder ? EFault::IsFolder : EFault::NoFileName, false);
  }
  // A name in a folder is at most 255 UTF-16 units, on every file system
  // Windows writes.
  if (leaf.size() > 255) files::Refuse(path, EFault::NameTooLong, false);
  if (!hadFile) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) files::Refuse(path, MissingFolderFault(target), false);
    if (error != ERROR_FILE_NOT_FOUND) files::Refuse(path, FaultOf(error), false);
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    files::Refuse(path, EFault::IsFolder, false);
  } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // Windows keeps such a file from being replaced; saying so beats its
    // bare "access denied".
    files::Refuse(path, EFault::ReadOnlyFile, true);
  }

  fs::path folder = target.parent_path();
  const std::u8string leafText = target.filename().u8string();
  fs::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    const std::string name = files::TemporaryLeaf(
        std::string_view(reinterpret_cast<const char*>(leafText.data()), leafText.size()),
        ::GetCurrentProcessId(), attempt);
    temporary = folder / fs::path(std::u8string(name.begin(), name.end()));
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_PATH_NOT_FOUND) files::Refuse(path, MissingFolderFault(target), hadFile);
      if (error != ERROR_FILE_EXISTS || attempt == 100)
        files::Refuse(path, FaultOf(error), hadFile);
    }
  }
  DWORD error = 0;
  if (!WriteAll(file, text) || !::FlushFileBuffers(file)) error = ::GetLastError();
  ::CloseHandle(file);
  // ReplaceFileW carries the attributes over too, but not every
  // implementation of it does: they are set here before it runs.
  if (error == 0 && hadFile && (attributes & KeptAttributes) != 0 &&
      !::SetFileAttributesW(temporary.c_str(), attributes & KeptAttributes)) {
    error = ::GetLastError();
  }
  if (error == 0) {
    // ReplaceFileW gives the new file the old one's attributes, security
    // and creation time as it takes the old one's place; a file new to the
    // folder is only renamed into place, never over a file that turned up
    // meanwhile.
    const BOOL replaced =
        hadFile ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (replaced) return;
    error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      // The old file has been moved aside and the new one could not take
      // its name: the new one is put there by a plain rename instead.
      if (::MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return;
      }
      // The new file is then all there is of the text: it stays, and the
      // message says where.
      const std::u8string kept = temporary.u8string();
      throw TSaveError("файл " + QuoteWhole(path) +
                       " не сохранён под своим именем: " + "новое содержимое осталось в файле " +
                       QuoteWhole(std::string(kept.begin(), kept.end())));
    }
  }
  ::DeleteFileW(temporary.c_str());
  files::Refuse(path, FaultOf(error), hadFile);
}

}  // namespace tarvela
