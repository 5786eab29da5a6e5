/*
 * Writes bytes over a file through ReplaceAnsiFile and sorts a failure into open or write. A
 * system path is first converted to the ANSI form.
 */
#include "history/file_replace.h"

FileWriteResult WriteWholeFile(LPCSTR path, std::string_view bytes) {
    if (ReplaceAnsiFile(path, bytes.data(), bytes.size())) return FileWriteResult::Written;
    return GetLastError() == ERROR_WRITE_FAULT ? FileWriteResult::WriteFailed : FileWriteResult::OpenFailed;
}

FileWriteResult WriteWholeFileAtSystemPath(const std::string& systemPath, std::string_view bytes) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetAnsiPathFromSystemA(systemPath.c_str(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return FileWriteResult::OpenFailed;
        // A result below the buffer size is the path's length; otherwise it becomes the next
        // buffer size.
        if (length < path.size()) {
            path.resize(length);
            return WriteWholeFile(path.c_str(), bytes);
        }
        path.resize(length);
    }
}
