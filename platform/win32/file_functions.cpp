// Files by code page 932 path.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/win32/ansi_path.h"
#include "platform/win32/error.h"
#include "platform/win32/file_io.h"
#include "platform/win32/thread_context.h"

namespace win32 {
namespace {

// The C runtime's mode letters as open(2) flags, and the mode fdopen takes:
// "r", "w" or "a", then any of "+", "b" and "t".
bool OpenFlags(const char* mode, int& flags, std::string& posixMode) {
    // An empty mode string lands in the default case and is refused.
    switch (mode[0]) {
        case 'r': flags = 0; break;
        case 'w': flags = O_CREAT | O_TRUNC; break;
        case 'a': flags = O_CREAT | O_APPEND; break;
        default: return false;
    }
    bool update = false;
    // The letters may come in any order and may repeat; b and t are accepted and dropped.
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+') {
            update = true;
        } else if (*c != 'b' && *c != 't') {
            return false;
        }
    }
    // For example, "r+b" gives O_RDWR and the mode "r+", and "wb" gives O_WRONLY with O_CREAT and
    // O_TRUNC and the mode "w".
    flags |= update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    posixMode = std::string(1, mode[0]) + (update ? "+" : "");
    return true;
}

}  // namespace
}  // namespace win32

DWORD GetFileAttributesA(LPCSTR fileName) {
    win32::EnterLayer();
    std::string path;
    if (!win32::PosixPathFromAnsi(fileName, path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat status {};
    // stat follows links, so the attributes are those of the file a link leads to.
    if (stat(path.c_str(), &status) != 0) {
        win32::FailWithErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode)) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else if (!S_ISREG(status.st_mode)) {
        attributes = FILE_ATTRIBUTE_DEVICE;
    }
    if (win32::ReadOnly(status)) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone, for when nothing else applies: a regular file of mode
    // 0644 gets it, one of mode 0444 gets FILE_ATTRIBUTE_READONLY instead.
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

std::FILE* OpenAnsiFile(LPCSTR fileName, LPCSTR mode) {
    win32::EnterLayer();
    std::string path;
    int flags = 0;
    std::string posixMode;
    if (mode == nullptr || !win32::OpenFlags(mode, flags, posixMode) || !win32::PosixPathFromAnsi(fileName, path)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = win32::OpenRegularFile(path, flags);
    if (fd < 0) {
        // OpenRegularFile reports a device or FIFO as EINVAL, which would become
        // ERROR_INVALID_PARAMETER; as EACCES it gives ERROR_ACCESS_DENIED, like a directory.
        win32::FailWithErrno(errno == EINVAL ? EACCES : errno);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, posixMode.c_str());
    if (file == nullptr) {
        // errno is read before close, which may change it. Once fdopen succeeds the descriptor
        // belongs to the stream, so it is closed here only on failure.
        win32::FailWithErrno(errno);
        close(fd);
    }
    return file;
}

BOOL ReplaceAnsiFile(LPCSTR fileName, LPCVOID bytes, SIZE_T size) {
    win32::EnterLayer();
    std::string path;
    // Null bytes with size 0 are allowed and leave an empty file.
    if (!win32::PosixPathFromAnsi(fileName, path) || (bytes == nullptr && size != 0)) {
        return win32::Fail(ERROR_OPEN_FAILED);
    }
    // Running out of memory must not reach the caller as an exception; it ends in the last return,
    // as ERROR_OPEN_FAILED.
    try {
        const win32::ReplaceResult result =
            win32::ReplaceFileContents(path, std::string_view(static_cast<const char*>(bytes), size));
        switch (result.failure) {
            case win32::ReplaceFailure::None: return TRUE;
            case win32::ReplaceFailure::Open: return win32::Fail(ERROR_OPEN_FAILED);
            case win32::ReplaceFailure::Write: return win32::Fail(ERROR_WRITE_FAULT);
        }
    } catch (const std::bad_alloc&) {
    }
    return win32::Fail(ERROR_OPEN_FAILED);
}

DWORD GetAnsiPathFromSystemA(LPCSTR systemPath, LPSTR buffer, DWORD bufferLength) {
    win32::EnterLayer();
    if (systemPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        const std::string path = win32::AnsiPathFromPosix(systemPath);
        // The terminator needs room too: a path of 10 bytes needs a buffer of 11, and with 10 the
        // call returns 11 and copies nothing. A result below bufferLength therefore means the path
        // was copied, unless it is 0 for an error.
        if (buffer == nullptr || path.size() >= bufferLength) return static_cast<DWORD>(path.size() + 1);
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
