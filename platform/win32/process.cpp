// The program's own file and starting another program beside it.
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/win32/ansi_path.h"
#include "platform/win32/error.h"
#include "platform/win32/thread_context.h"
#include "platform/win32/win32.h"

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    win32::EnterLayer();
    if (module != nullptr || fileName == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char native[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", native, sizeof native - 1);
    if (length < 0) {
        win32::FailWithErrno(errno);
        return 0;
    }
    native[length] = '\0';
    const std::string ansi = win32::AnsiPathFromPosix(native);
    // As on Windows: cut to the buffer, terminated, and the error says so.
    const std::size_t kept = std::min<std::size_t>(ansi.size(), size - 1);
    std::memcpy(fileName, ansi.data(), kept);
    fileName[kept] = '\0';
    if (kept < ansi.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(kept);
}

UINT WinExec(LPCSTR cmdLine, UINT /*cmdShow*/) {
    win32::EnterLayer();
    std::string ansi = cmdLine != nullptr ? cmdLine : "";
    if (ansi.size() >= 2 && ansi.front() == '"' && ansi.back() == '"') ansi = ansi.substr(1, ansi.size() - 2);
    std::string path;
    if (ansi.empty() || !win32::PosixPathFromAnsi(ansi.c_str(), path) || access(path.c_str(), X_OK) != 0) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Twice forked, so the program is nobody's child here and leaves no
    // zombie; between fork and exec only async-signal-safe calls.
    const pid_t child = fork();
    if (child < 0) return ERROR_NOT_ENOUGH_MEMORY;
    if (child == 0) {
        if (fork() == 0) {
            // Nothing of this process's (the port above all) stays open in it.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            setsid();
            char* const argv[] = {path.data(), nullptr};
            execv(path.c_str(), argv);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 33;  // above 31: started
}
