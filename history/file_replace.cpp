#include "history/file_replace.h"

FileWriteResult WriteWholeFile(LPCSTR path, std::string_view bytes) {
    if (ReplaceAnsiFile(path, bytes.data(), bytes.size())) return FileWriteResult::Written;
    return GetLastError() == ERROR_WRITE_FAULT ? FileWriteResult::WriteFailed : FileWriteResult::OpenFailed;
}
