// The process's current directory in code page 932.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/win32/ansi_path.h"
#include "platform/win32/error.h"
#include "platform/win32/thread_context.h"

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    win32::EnterLayer();
    char native[PATH_MAX];
    if (getcwd(native, sizeof native) == nullptr) {
        win32::FailWithErrno(errno);
        return 0;
    }
    // A folder name with characters that code page 932 lacks still names
    // this folder.
    const std::string cp932 = win32::AnsiPathFromPosix(native);
    const auto length = static_cast<DWORD>(cp932.size());
    // Too small: the size needed, terminator included, and the buffer as it was.
    if (buffer == nullptr || bufferLength <= length) return length + 1;
    std::memcpy(buffer, cp932.c_str(), cp932.size() + 1);
    return length;
}
