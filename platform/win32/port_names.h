// Which device a port name such as "COM1" stands for.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// 1 to 9 for "COM1" to "COM9" in any case, also behind "\\.\"; 0 otherwise.
int ParsePortNumber(std::string_view name);

// Where a link may point port number at a device: comN in the folder
// tollvue/ports of the user's configuration folder. Empty when neither
// variable gives one.
std::string PortLinkPath(int number, const char* xdgConfigHome, const char* home);

// The link when it exists, otherwise the number's standard serial device.
// A port that was a link in this process stays that link when it goes
// away (the adapter's link removed until it is plugged in again): it is
// then missing, never the standard device, which is another line.
std::string PortDevicePath(int number);

// The device the port opens: where the link points, or the number's
// standard serial device. For a link that has gone, where it last pointed.
std::string PortDeviceTarget(int number);

}  // namespace win32
