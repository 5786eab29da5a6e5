// Whole-file reads and replacements of regular files, by the file system's
// own path. Nothing here blocks on a FIFO or opens a device.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// A settings or database file holds a few kilobytes; one this large is no
// such file, and reading it would tie up memory and the window thread.
inline constexpr std::size_t kMaxWholeFileBytes = 64 * 1024 * 1024;

// The Windows read-only attribute: no write permission bit at all.
bool ReadOnly(const struct stat& status);

// Opens path, through links, only when it is a regular file (or, with
// O_CREAT, a new one); flags as open(2) takes them. The descriptor, or -1
// with errno set: EISDIR for a folder, EINVAL for any other file that is
// not a regular file (a FIFO, a device, a socket).
int OpenRegularFile(const std::string& path, int flags);

// 0 or an errno value; EFBIG for a file larger than maxBytes, which is not
// read.
int ReadWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes = kMaxWholeFileBytes);

// Why a replacement failed. Open: the file could not have been opened for
// writing in place (its permissions, not a regular file, no such folder, a
// name too long), or no new file may be made beside it. Write: writing,
// flushing or moving the new contents into place failed (a full disk).
enum class ReplaceFailure { None, Open, Write };

struct ReplaceResult {
    ReplaceFailure failure = ReplaceFailure::None;
    int error = 0;  // the errno value of the failure
};

// Replaces the contents of the file path names, or makes it, so that a
// failure leaves it as it was: the bytes go to a new file beside it, which
// is flushed and renamed over it. A link is followed to its target, which
// is replaced. Only a file that could have been opened for writing in
// place, and is not read-only (no write permission bit at all), is
// replaced; it keeps its permission bits, and its owner and group where
// this user may set them.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes);

// Flushes the folder that holds path, so a rename in it is on the disk.
void SyncFolderOf(const std::string& path);

}  // namespace win32
