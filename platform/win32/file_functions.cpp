// Files by code page 932 path.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

constexpr int kTempPrefixCharacters = 3;
constexpr unsigned kTempNumbers = 0x10000;

std::atomic<unsigned> g_nextTempNumber{0};

bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The first characters of a code page 932 text, a double-byte character
// counting as one.
std::string FirstCharacters(const char* text, int characters) {
    std::string result;
    for (std::size_t i = 0; text[i] != '\0' && characters > 0; --characters) {
        const std::size_t width = LeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
        result.append(text + i, width);
        i += width;
    }
    return result;
}

std::string Hex(unsigned number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", number);
    return digits;
}

// The C runtime's mode letters as open(2) flags, and the mode fdopen takes:
// "r", "w" or "a", then any of "+", "b" and "t".
bool OpenFlags(const char* mode, int& flags, std::string& posixMode) {
    switch (mode[0]) {
        case 'r': flags = 0; break;
        case 'w': flags = O_CREAT | O_TRUNC; break;
        case 'a': flags = O_CREAT | O_APPEND; break;
        default: return false;
    }
    bool update = false;
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+') {
            update = true;
        } else if (*c != 'b' && *c != 't') {
            return false;
        }
    }
    flags |= update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    posixMode = std::string(1, mode[0]) + (update ? "+" : "");
    return true;
}

bool Writable(const std::string& path, BOOL& refusal) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return true;
    if (S_ISDIR(status.st_mode) || ReadOnly(status)) {
        refusal = Fail(ERROR_ACCESS_DENIED);
        return false;
    }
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
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    win32::EnterLayer();
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
        return win32::Fail(ERROR_INVALID_PARAMETER);
    }
    std::string from;
    std::string to;
    if (!win32::PosixPathFromAnsi(existingFileName, from) || !win32::PosixPathFromAnsi(newFileName, to)) {
        return win32::Fail(ERROR_PATH_NOT_FOUND);
    }
    struct stat source {};
    if (lstat(from.c_str(), &source) != 0) return win32::FailWithErrno(errno);

    const bool writeThrough = (flags & MOVEFILE_WRITE_THROUGH) != 0;
    if (writeThrough && S_ISREG(source.st_mode)) {
        const int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
        // Windows will not replace a read-only file, not even for an
        // administrator.
        BOOL refusal = FALSE;
        if (!win32::Writable(to, refusal)) return refusal;
        if (rename(from.c_str(), to.c_str()) != 0) return win32::FailWithErrno(errno);
    } else if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL) return win32::FailWithErrno(errno);
        // A file system that cannot refuse to replace: look first.
        struct stat target {};
        if (lstat(to.c_str(), &target) == 0) return win32::Fail(ERROR_ALREADY_EXISTS);
        if (rename(from.c_str(), to.c_str()) != 0) return win32::FailWithErrno(errno);
    }
    if (writeThrough) win32::SyncFolderOf(to);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    win32::EnterLayer();
    std::string path;
    if (!win32::PosixPathFromAnsi(fileName, path)) return win32::Fail(ERROR_PATH_NOT_FOUND);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return win32::FailWithErrno(errno);
    BOOL refusal = FALSE;
    if (!win32::Writable(path, refusal)) return refusal;
    if (unlink(path.c_str()) != 0) return win32::FailWithErrno(errno);
    return TRUE;
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    win32::EnterLayer();
    if (pathName == nullptr || tempFileName == nullptr || unique != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = pathName;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    const std::string stem = folder + win32::FirstCharacters(prefix != nullptr ? prefix : "", win32::kTempPrefixCharacters);

    unsigned number = (static_cast<unsigned>(getpid()) + win32::g_nextTempNumber.fetch_add(1)) % win32::kTempNumbers;
    for (unsigned attempt = 0; attempt < win32::kTempNumbers; ++attempt, number = (number + 1) % win32::kTempNumbers) {
        if (number == 0) continue;  // 0 means failure
        const std::string name = stem + win32::Hex(number) + ".tmp";
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::string path;
        if (!win32::PosixPathFromAnsi(name.c_str(), path)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            win32::FailWithErrno(errno);
            return 0;
        }
        close(fd);
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return number;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return 0;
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
        win32::FailWithErrno(errno == EINVAL ? EACCES : errno);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, posixMode.c_str());
    if (file == nullptr) {
        win32::FailWithErrno(errno);
        close(fd);
    }
    return file;
}

BOOL ReplaceAnsiFile(LPCSTR fileName, LPCVOID bytes, SIZE_T size) {
    win32::EnterLayer();
    std::string path;
    if (!win32::PosixPathFromAnsi(fileName, path) || (bytes == nullptr && size != 0)) {
        return win32::Fail(ERROR_OPEN_FAILED);
    }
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
        if (buffer == nullptr || path.size() >= bufferLength) return static_cast<DWORD>(path.size() + 1);
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
