// Files by code page 932 path, on Windows.
#include <cstring>
#include <string>

#include "platform/win32/win32.h"

namespace {

// A name that the system takes for a device (CON, NUL, COM1, \\.\...)
// comes back from GetFullPathNameA in the \\.\ form.
bool FullPath(LPCSTR fileName, std::string& path) {
    char buffer[MAX_PATH * 2];
    const DWORD length = GetFullPathNameA(fileName, sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer) return false;
    path.assign(buffer, length);
    return path.rfind("\\\\.\\", 0) != 0 && path.rfind("\\\\?\\", 0) != 0;
}

// Missing, or a regular file; attributes are INVALID_FILE_ATTRIBUTES for a
// missing one.
bool RegularOrMissing(const std::string& path, DWORD& attributes) {
    attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The folder part of a path, with its last separator.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteAll(HANDLE file, const char* bytes, SIZE_T size) {
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        size -= chunk;
    }
    return FlushFileBuffers(file) != FALSE;
}

}  // namespace

std::FILE* OpenAnsiFile(LPCSTR fileName, LPCSTR mode) {
    if (fileName == nullptr || mode == nullptr || std::strchr("rwa", mode[0]) == nullptr || mode[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path;
    DWORD attributes = 0;
    if (!FullPath(fileName, path) || !RegularOrMissing(path, attributes) ||
        (attributes == INVALID_FILE_ATTRIBUTES && mode[0] == 'r')) {
        SetLastError(attributes == INVALID_FILE_ATTRIBUTES && mode[0] == 'r' ? ERROR_FILE_NOT_FOUND
                                                                              : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string binaryMode(1, mode[0]);
    if (std::strchr(mode, '+') != nullptr) binaryMode += '+';
    binaryMode += 'b';
    std::FILE* file = std::fopen(path.c_str(), binaryMode.c_str());
    if (file == nullptr) SetLastError(ERROR_ACCESS_DENIED);
    return file;
}

BOOL ReplaceAnsiFile(LPCSTR fileName, LPCVOID bytes, SIZE_T size) {
    std::string path;
    DWORD attributes = 0;
    if (fileName == nullptr || (bytes == nullptr && size != 0) || !FullPath(fileName, path) ||
        !RegularOrMissing(path, attributes)) {
        return Fail(ERROR_OPEN_FAILED);
    }
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail(ERROR_OPEN_FAILED);
    if (exists) {
        // Could it have been opened for writing in place? Opening for
        // writing alone changes nothing.
        HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return Fail(ERROR_OPEN_FAILED);
        const DWORD type = GetFileType(probe);
        CloseHandle(probe);
        if (type != FILE_TYPE_DISK) return Fail(ERROR_OPEN_FAILED);
    }

    // The temporary file sits in the target's folder, so that the move
    // stays on one volume and replaces the target whole.
    const std::string folder = FolderOf(path);
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "tvu", 0, temporary) == 0) {
        return Fail(ERROR_OPEN_FAILED);
    }
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporary);
        return Fail(ERROR_OPEN_FAILED);
    }
    const bool written = WriteAll(file, static_cast<const char*>(bytes), size);
    CloseHandle(file);
    if (!written) {
        DeleteFileA(temporary);
        return Fail(ERROR_WRITE_FAULT);
    }
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return Fail(ERROR_OPEN_FAILED);
    }
    // The new file takes the old one's attributes (hidden, archive, ...).
    if (exists) SetFileAttributesA(path.c_str(), attributes);
    return TRUE;
}

DWORD GetAnsiPathFromSystemA(LPCSTR systemPath, LPSTR buffer, DWORD bufferLength) {
    if (systemPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length = std::strlen(systemPath);
    if (buffer == nullptr || length >= bufferLength) return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, systemPath, length + 1);
    return static_cast<DWORD>(length);
}
