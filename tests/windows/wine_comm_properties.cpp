// Linked into the program file that the Wine tests run, in place of
// kernel32's GetCommProperties (the installed program has the system's).
// Wine 8's GetCommProperties returns TRUE without filling the record, and
// its serial driver's fixed record names no SP_RLSD and a record length
// of 1, so the program's capability tests refuse every port under Wine.
// This asks Wine's driver itself and reports what a Windows serial driver
// reports for a UART: the basic 64-byte record with SP_RLSD settable.
#include "platform/win32/win32.h"

#include <winioctl.h>

#include <cstring>

namespace {

constexpr DWORD kGetProperties = CTL_CODE(FILE_DEVICE_SERIAL_PORT, 29, METHOD_BUFFERED, FILE_ANY_ACCESS);

BOOL WINAPI CommPropertiesFromDriver(HANDLE port, LPCOMMPROP record) {
    if (record == nullptr) return FALSE;
    COMMPROP driver{};
    OVERLAPPED wait{};
    wait.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD length = 0;
    BOOL done = DeviceIoControl(port, kGetProperties, nullptr, 0, &driver, sizeof driver, &length, &wait);
    if (!done && GetLastError() == ERROR_IO_PENDING) done = GetOverlappedResult(port, &wait, &length, TRUE);
    CloseHandle(wait.hEvent);
    if (!done || length != sizeof driver) return FALSE;
    driver.wPacketLength = sizeof driver;
    driver.dwSettableParams |= SP_RLSD;
    const std::size_t room = record->wPacketLength < sizeof driver ? record->wPacketLength : sizeof driver;
    std::memcpy(record, &driver, room);
    return TRUE;
}

}  // namespace

// The program's calls go through the import's pointer; this one is taken
// before kernel32's import library is searched.
extern "C" {
extern BOOL(WINAPI* const windowsGetCommProperties)(HANDLE, LPCOMMPROP) asm("__imp__GetCommProperties@8");
BOOL(WINAPI* const windowsGetCommProperties)(HANDLE, LPCOMMPROP) = &CommPropertiesFromDriver;
}
