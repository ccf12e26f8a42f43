#pragma once

// What reading and saving a file say, shared by the two ways of doing them,
// one file for each platform (files_posix.cpp, files_windows.cpp): each
// writes its own ReadWholeFile and WriteFileAtomically with the system's
// own calls, and words its refusals and names its new file through these.

#include <string>
#include <string_view>

#include "rosterfile/files.h"

namespace tarvela::files {

// Why `path` could not be opened for reading, told from what the path
// names: missing, behind a folder that cannot be searched, a folder, with
// `regularOnly` a file of another kind, or else a file that refused to be
// opened.
EReadFault UnopenedFault(const std::string& path, bool regularOnly);

// Why a save failed, as the message says it.
enum class EFault {
  NameTooLong,
  NoFolder,
  NotFolder,
  NoRoom,
  ReadOnlyDisk,
  ReadOnlyFile,
  NoPermission,
  IsFolder,
  NoFileName,
  NotRegularFile,
  SizeLimit,
  LinkLoop,
  InUse,
  Other,
};

// The fault a C library error code stands for.
EFault FaultOf(int error);

// "файл «PATH» не сохранён: WHY", and "; прежнее содержимое файла не
// изменено" when there was a file there to keep.
[[noreturn]] void Refuse(const std::string& path, EFault fault, bool hadFile);

// The name of the new file, written beside the file it is to replace
// (whose name is `leaf`): hidden, recognisably the target's, unique to
// the process and `attempt`, and never longer than the system's limit of
// 255 bytes (UTF-16 units on Windows) for one name, however long `leaf`
// is.
std::string TemporaryLeaf(std::string_view leaf, unsigned long process, unsigned attempt);

}  // namespace tarvela::files
