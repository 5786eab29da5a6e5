/*
 * Maps the program's port settings to Win32 values, replacing an unsupported one with a default
 * instead of reporting it. Both rate functions search kRates, so each accepted rate comes with its
 * capability bit.
 */
#include "serial/port_tables.h"

namespace {

constexpr LPCSTR kDeviceNames[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"};

constexpr struct {
    DWORD rate;
    DWORD settableBit;
} kRates[] = {
    {CBR_1200, BAUD_1200},   {CBR_2400, BAUD_2400},   {CBR_4800, BAUD_4800},
    {CBR_9600, BAUD_9600},   {CBR_14400, BAUD_14400}, {CBR_19200, BAUD_19200},
    {CBR_38400, BAUD_38400}, {CBR_57600, BAUD_57600}, {CBR_115200, BAUD_115200},
};

}  // namespace

LPCSTR PortDeviceName(int number) {
    // Number 3 takes index 2, "COM3"; 0 and 10 both give "COM1".
    return number >= 1 && number <= 9 ? kDeviceNames[number - 1] : kDeviceNames[0];
}

DWORD PortBaudRate(int baudRate) {
    for (const auto& entry : kRates) {
        if (static_cast<DWORD>(baudRate) == entry.rate && baudRate > 0) return entry.rate;
    }
    return CBR_9600;
}

BYTE PortByteSize(int dataBits) { return dataBits == 7 ? 7 : 8; }

BYTE PortParity(int parityCode) {
    switch (parityCode) {
        case 1:
            return EVENPARITY;
        case 2:
            return ODDPARITY;
        default:
            return NOPARITY;
    }
}

BYTE PortStopBits(int stopBitCode) { return stopBitCode == 2 ? TWOSTOPBITS : ONESTOPBIT; }

DWORD SettableBaudBit(DWORD baudRate) {
    for (const auto& entry : kRates) {
        if (baudRate == entry.rate) return entry.settableBit;
    }
    // No bit for an unknown rate; the capability check in OpenSerialPort treats 0 as not settable
    // and fails.
    return 0;
}
