// Win32 error codes from errno values.
#pragma once

#include "platform/win32/win32.h"

namespace win32 {

DWORD ErrorFromErrno(int error);

// Sets the thread's last error from errno and returns FALSE.
BOOL FailWithErrno(int error);
// Sets the thread's last error and returns FALSE.
BOOL Fail(DWORD error);

}  // namespace win32
