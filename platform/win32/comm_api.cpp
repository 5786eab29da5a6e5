// Opening a serial port and its settings.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/win32/ansi_path.h"
#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/port.h"
#include "platform/win32/port_names.h"

namespace win32 {
namespace {

// Translates the errno value of a failed open. The cases listed here are those where a port needs
// its own answer; the rest go through the general mapping.
DWORD OpenError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case ENODEV:
        case ENOTTY:  // not a serial line
            return ERROR_FILE_NOT_FOUND;
        case EBUSY:  // exclusive use by another opener
            return ERROR_SHARING_VIOLATION;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        default:
            return ErrorFromErrno(error);
    }
}

Ref<Port> LookupPort(HANDLE handle) { return LookupHandleOf<Port>(handle, ObjectKind::Port); }

// Runs call on the port of handle, or fails with ERROR_INVALID_HANDLE.
template <class Call>
BOOL OnPort(HANDLE handle, Call call) {
    // The reference in port is held until call has returned, so the port stays alive while it is
    // being used.
    EnterLayer();
    const Ref<Port> port = LookupPort(handle);
    if (!port) return Fail(ERROR_INVALID_HANDLE);
    return call(*port);
}

}  // namespace
}  // namespace win32

// The access mode, the security attributes and the template handle are ignored. Only OPEN_EXISTING
// is accepted, since opening a port creates nothing.
HANDLE CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE) {
    win32::EnterLayer();
    if (fileName == nullptr || creationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Only serial ports are opened this way: a port name, or the path of a
    // device, as "\\.\" names one on the original platform.
    std::string path;
    if (fileName[0] == '/') {
        // A path with a leading slash is used byte for byte, without a conversion from code page
        // 932.
        path = fileName;
    } else if (const int number = win32::ParsePortNumber(fileName); number != 0) {
        path = win32::PortDevicePath(number);
    } else {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    int error = 0;
    // Share mode 0 is the Win32 request for exclusive use. On failure, error holds the errno value
    // for OpenError.
    std::unique_ptr<win32::CommDevice> device = win32::OpenCommDevice(path.c_str(), shareMode == 0, error);
    if (!device) {
        SetLastError(win32::OpenError(error));
        return INVALID_HANDLE_VALUE;
    }
    // If the allocation fails, the constructor does not run, and device still owns the open device
    // and releases it on return.
    auto* port = new (std::nothrow) win32::Port(std::move(device), (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
    if (port == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Keeps the port alive through the failure path below, where no handle refers to it.
    win32::Ref<win32::Port> hold(port);
    HANDLE handle = win32::InsertHandle(port);
    // The handle table reports failure with null, but callers of CreateFileA test for
    // INVALID_HANDLE_VALUE, so the one is turned into the other.
    if (handle == nullptr) {
        // With no handle in the table, no later close can bring this call about, so it is made
        // here.
        port->OnHandleClosed();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

DWORD QueryDosDeviceA(LPCSTR deviceName, LPSTR targetPath, DWORD max) {
    win32::EnterLayer();
    const int number = deviceName != nullptr ? win32::ParsePortNumber(deviceName) : 0;
    // A null name gives number 0 and ends the test before the string_view is built. A name with a
    // leading backslash is refused even if it parses as a port.
    if (number == 0 || std::string_view(deviceName).substr(0, 1) == "\\") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The strings may throw when memory runs out; the exception is turned into an error code here.
    try {
        const std::string device = win32::AnsiPathFromPosix(win32::PortDeviceTarget(number));
        // The text, its terminator and the empty text that ends the list.
        const auto stored = static_cast<DWORD>(device.size() + 2);
        // For example, a target of 10 bytes needs 12, so a max of 11 fails and nothing is written.
        if (targetPath == nullptr || max < stored) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(targetPath, device.c_str(), device.size() + 1);
        targetPath[device.size() + 1] = '\0';
        // The count includes both terminating zeros.
        return stored;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue) {
    return win32::OnPort(file, [&](win32::Port& port) { return port.Setup(inQueue, outQueue); });
}

BOOL GetCommProperties(HANDLE file, LPCOMMPROP commProp) {
    return win32::OnPort(file, [&](win32::Port& port) {
        // OnPort checks the handle first, so a bad handle together with a null pointer reports
        // ERROR_INVALID_HANDLE. The same order holds for the state and time-out calls below.
        return commProp != nullptr ? port.GetProperties(*commProp) : win32::Fail(ERROR_INVALID_PARAMETER);
    });
}

BOOL GetCommState(HANDLE file, LPDCB dcb) {
    return win32::OnPort(file, [&](win32::Port& port) {
        return dcb != nullptr ? port.GetState(*dcb) : win32::Fail(ERROR_INVALID_PARAMETER);
    });
}

BOOL SetCommState(HANDLE file, LPDCB dcb) {
    return win32::OnPort(file, [&](win32::Port& port) {
        return dcb != nullptr ? port.SetState(*dcb) : win32::Fail(ERROR_INVALID_PARAMETER);
    });
}

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    return win32::OnPort(file, [&](win32::Port& port) {
        return timeouts != nullptr ? port.GetTimeouts(*timeouts) : win32::Fail(ERROR_INVALID_PARAMETER);
    });
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    return win32::OnPort(file, [&](win32::Port& port) {
        return timeouts != nullptr ? port.SetTimeouts(*timeouts) : win32::Fail(ERROR_INVALID_PARAMETER);
    });
}

BOOL SetCommMask(HANDLE file, DWORD eventMask) {
    // The mask is handed on as given; which events are accepted is up to the port.
    return win32::OnPort(file, [&](win32::Port& port) { return port.SetMask(eventMask); });
}

BOOL PurgeComm(HANDLE file, DWORD flags) {
    return win32::OnPort(file, [&](win32::Port& port) { return port.Purge(flags); });
}

BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status) {
    // Win32 makes both pointers optional, so null is not refused here and ClearError has to allow
    // for it.
    return win32::OnPort(file, [&](win32::Port& port) { return port.ClearError(errors, status); });
}
