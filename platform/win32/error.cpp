/*
 * Keeps the last error of each thread and translates errno values into Win32 codes for it.
 * FailWithErrno looks the value up and passes it to Fail, which stores it and returns FALSE, so a
 * caller can fail in a single return statement.
 */
#include "platform/win32/error.h"

#include <cerrno>

#include "platform/win32/thread_context.h"

namespace win32 {
namespace {

struct ErrnoMapping {
    int errnoValue;
    DWORD error;
};

// Several errno values share one code, so the translation cannot be reversed.
constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENXIO, ERROR_FILE_NOT_FOUND},
    {ENODEV, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ENAMETOOLONG, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {ENOTEMPTY, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_ACCESS_DENIED},
    {EWOULDBLOCK, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_NOT_ENOUGH_MEMORY},
    {ENFILE, ERROR_NOT_ENOUGH_MEMORY},
    {ENOSPC, ERROR_WRITE_FAULT},
    {EBADF, ERROR_INVALID_HANDLE},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EIO, ERROR_GEN_FAILURE},
    {ENOTTY, ERROR_NOT_SUPPORTED},
};

}  // namespace

DWORD ErrorFromErrno(int error) {
    for (const ErrnoMapping& mapping : kErrnoMappings) {
        if (mapping.errnoValue == error) return mapping.error;
    }
    // A value missing from the table gets the same general code as EIO.
    return ERROR_GEN_FAILURE;
}

BOOL FailWithErrno(int error) { return Fail(ErrorFromErrno(error)); }

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace win32

namespace {
// One per thread, so a failure in one thread does not overwrite the error another is about to
// read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    win32::EnterLayer();
    return t_lastError;
}

void SetLastError(DWORD error) {
    win32::EnterLayer();
    t_lastError = error;
}
