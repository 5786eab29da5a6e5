// Whole-file reads and replacements that are never seen half-written.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace win32 {

// The Windows read-only attribute: no write permission bit at all.
bool ReadOnly(const struct stat& status);

// 0 or an errno value.
int ReadWholeFile(const std::string& path, std::string& contents);

// Writes bytes to a new file beside path, flushes it to the disk and
// renames it over path, keeping path's permissions. 0 or an errno value;
// on failure path is as it was.
int ReplaceFileContents(const std::string& path, std::string_view bytes);

// Flushes the folder that holds path, so a rename in it is on the disk.
void SyncFolderOf(const std::string& path);

}  // namespace win32
