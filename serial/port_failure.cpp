#include "serial/port_failure.h"

#include "serial/port_tables.h"

namespace {

constexpr DWORD kDeviceListSize = 4096;

}  // namespace

std::string PortFailureCause(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "シリアルポートのデバイスが見つかりません";
        case ERROR_ACCESS_DENIED:
            return "読み書きの権限がありません(dialout グループに加えて、ログインし直して下さい)";
        case ERROR_SHARING_VIOLATION:
            return "他のプログラムが使用中です";
        default:
            return "シリアルポートとして使用できません";
    }
}

std::string PortFailureDetail(LPCSTR deviceName, DWORD error) {
    std::string line = deviceName;
    // QueryDosDeviceA's list: the first text is the device.
    char device[kDeviceListSize];
    if (QueryDosDeviceA(deviceName, device, sizeof device) != 0) line += std::string(" → ") + device;
    return line + ": " + PortFailureCause(error);
}

std::string PortFailureDetail(int portNumber, DWORD error) { return PortFailureDetail(PortDeviceName(portNumber), error); }
