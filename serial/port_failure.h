// What a user can act on when the port does not open: the device that the
// port name stands for on this system, and why it failed, in code page 932.
// Needs no window, so every front end can tell it.
#pragma once

#include <string>

#include "platform/win32/win32.h"

// Why a port did not open.
enum class PortProblem {
    None,          // it is open
    NoDevice,
    NoPermission,  // the user may not read and write it
    InUse,         // another program holds it
    NotSerial,     // it opened, but cannot be set up as the unit's line
};

// The problem behind the Win32 error that CreateFileA (or the
// configuration after it) left; never None.
PortProblem PortProblemOf(DWORD error);

// The cause in plain Japanese: no such device, no permission (with what to
// do), held by another program, or no usable serial port.
std::string PortFailureCause(DWORD error);

// The device a port name ("COM1") stands for on this system; a device path,
// or a name that stands for none, is its own device.
std::string PortDevicePathOf(const std::string& device);

// One line naming the device and the cause, such as
// "COM1 → /dev/ttyUSB0: 他のプログラムが使用中です". deviceName is a port name
// ("COM1") or a device path; a port name is followed to its device.
std::string PortFailureDetail(LPCSTR deviceName, DWORD error);

// The same for the port that OpenPort opens for this number.
std::string PortFailureDetail(int portNumber, DWORD error);
