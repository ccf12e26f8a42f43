#pragma once

// What saving a file asks of the system, written once for each platform
// (files_posix.cpp, files_windows.cpp). Each returns as the C library's
// calls do and leaves errno set when it fails.

#include <filesystem>
#include <string>

namespace tarvela::files {

// Creates `path`, which must not exist yet, for writing bytes as they are
// (no line-end translation, not inherited by child processes); the
// descriptor, or -1.
int OpenNewFile(const std::filesystem::path& path);
// Flushes what was written to `fd` to the disk.
bool FlushToDisk(int fd);
// Flushes the entry of the folder that holds `path`, where the platform
// asks for it. A folder that cannot be flushed (some file systems refuse)
// leaves the file saved all the same.
void FlushFolder(const std::string& path);

}  // namespace tarvela::files
