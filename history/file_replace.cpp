#include "history/file_replace.h"

#include <cstdio>
#include <string>

namespace {

// Every step is checked: a full disk may only show at the flush or close.
bool WriteAndClose(std::FILE* file, std::string_view bytes) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::ferror(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// The folder part of a path, separator included; "." for a bare name.
std::string FolderOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return ".";
    return std::string(path.substr(0, separator + 1));
}

}  // namespace

FileWriteResult WriteWholeFile(LPCSTR path, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            return FileWriteResult::OpenFailed;
        }
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            std::FILE* device = OpenAnsiFile(path, "wb");
            if (device == nullptr) return FileWriteResult::OpenFailed;
            return WriteAndClose(device, bytes) ? FileWriteResult::Written : FileWriteResult::WriteFailed;
        }
    }

    char temporary[MAX_PATH] = {};
    if (GetTempFileNameA(FolderOf(path).c_str(), "tvs", 0, temporary) == 0) return FileWriteResult::OpenFailed;
    std::FILE* file = OpenAnsiFile(temporary, "wb");
    if (file == nullptr) {
        DeleteFileA(temporary);
        return FileWriteResult::OpenFailed;
    }
    if (!WriteAndClose(file, bytes)) {
        DeleteFileA(temporary);
        return FileWriteResult::WriteFailed;
    }
    if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The target turned read-only since it was looked at: it cannot be opened.
        const DWORD error = GetLastError();
        DeleteFileA(temporary);
        return error == ERROR_ACCESS_DENIED ? FileWriteResult::OpenFailed : FileWriteResult::WriteFailed;
    }
    return FileWriteResult::Written;
}
