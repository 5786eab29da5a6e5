#include "serial/port_failure.h"

#include <iterator>

#include "serial/port_tables.h"
#include "serial/serial_texts.h"

namespace {

constexpr DWORD kDeviceListSize = 4096;

}  // namespace

PortProblem PortProblemOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return PortProblem::NoDevice;
        case ERROR_ACCESS_DENIED:
            return PortProblem::NoPermission;
        case ERROR_SHARING_VIOLATION:
            return PortProblem::InUse;
        default:
            return PortProblem::NotSerial;
    }
}

std::string PortFailureCause(DWORD error) {
    // By PortProblem; None never comes from an error.
    const char* const causes[] = {serial_text::kNotSerial, serial_text::kNoDevice, serial_text::kNoPermission,
                                  serial_text::kInUse, serial_text::kNotSerial};
    static_assert(std::size(causes) == static_cast<std::size_t>(PortProblem::NotSerial) + 1);
    return causes[static_cast<int>(PortProblemOf(error))];
}

std::string PortDevicePathOf(const std::string& device) {
    // QueryDosDeviceA's list: the first text is the device.
    char path[kDeviceListSize] = {};
    if (device.empty() || device[0] == '/' || QueryDosDeviceA(device.c_str(), path, sizeof path) == 0) return device;
    return path;
}

std::string PortFailureDetail(LPCSTR deviceName, DWORD error) {
    std::string line = deviceName;
    const std::string device = PortDevicePathOf(line);
    if (device != line) line += serial_text::kDeviceArrow + device;
    return line + ": " + PortFailureCause(error);
}

std::string PortFailureDetail(int portNumber, DWORD error) { return PortFailureDetail(PortDeviceName(portNumber), error); }
