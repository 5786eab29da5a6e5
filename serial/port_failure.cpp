/*
 * Turns the Win32 error of a failed open into a text for the user, alone or behind the port name
 * and its device.
 */
#include "serial/port_failure.h"

#include "serial/port_tables.h"
#include "serial/serial_texts.h"

namespace {

constexpr DWORD kDeviceListSize = 4096;

}  // namespace

std::string PortFailureCause(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return serial_text::kNoDevice;
        case ERROR_ACCESS_DENIED:
            return serial_text::kNoPermission;
        case ERROR_SHARING_VIOLATION:
            return serial_text::kInUse;
        // Errors from setting up an opened port, such as ERROR_NOT_SUPPORTED, end here too.
        default:
            return serial_text::kNotSerial;
    }
}

std::string PortFailureDetail(LPCSTR deviceName, DWORD error) {
    std::string line = deviceName;
    // QueryDosDeviceA's list: the first text is the device.
    char device[kDeviceListSize];
    // If the query fails, the arrow and device are left out. The cause is unaffected, as error was
    // passed by value.
    if (QueryDosDeviceA(deviceName, device, sizeof device) != 0) line += std::string(serial_text::kDeviceArrow) + device;
    return line + ": " + PortFailureCause(error);
}

std::string PortFailureDetail(int portNumber, DWORD error) { return PortFailureDetail(PortDeviceName(portNumber), error); }
