// Profile (INI) files on disk.
#include <cerrno>
#include <new>
#include <string>

#include "platform/win32/ansi_path.h"
#include "platform/win32/error.h"
#include "platform/win32/file_io.h"
#include "platform/win32/profile_text.h"
#include "platform/win32/thread_context.h"

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    win32::EnterLayer();
    const auto fallback = static_cast<UINT>(defaultValue);
    if (section == nullptr || key == nullptr) return fallback;
    try {
        std::string path;
        std::string text;
        if (!win32::PosixPathFromAnsi(fileName, path) || win32::ReadWholeFile(path, text) != 0) return fallback;
        return win32::ReadProfileInt(text, section, key, defaultValue);
    } catch (const std::bad_alloc&) {
        return fallback;
    }
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    win32::EnterLayer();
    // Deleting keys and sections (a null key or value) is not provided.
    if (section == nullptr || key == nullptr || value == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
    try {
        std::string path;
        if (!win32::PosixPathFromAnsi(fileName, path)) return win32::Fail(ERROR_PATH_NOT_FOUND);
        // A file that is not a regular one, or is far too large, is left
        // alone: only a missing file is made.
        std::string text;
        const int readError = win32::ReadWholeFile(path, text);
        if (readError != 0 && readError != ENOENT) return win32::FailWithErrno(readError);
        const std::string changed = win32::WriteProfileString(text, section, key, value);
        if (readError == 0 && changed == text) return TRUE;
        const win32::ReplaceResult result = win32::ReplaceFileContents(path, changed);
        return result.failure == win32::ReplaceFailure::None ? TRUE : win32::FailWithErrno(result.error);
    } catch (const std::bad_alloc&) {
        return win32::Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
