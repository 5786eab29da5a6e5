// How OpenPort's arguments become the device name and the line settings.
#pragma once

#include "platform/win32/win32.h"

// "COM1" to "COM9"; any other number opens "COM1".
LPCSTR PortDeviceName(int number);
// One of the supported rates, otherwise 9600.
DWORD PortBaudRate(int baudRate);
// 7, otherwise 8.
BYTE PortByteSize(int dataBits);
// 1 even, 2 odd, otherwise none (the program's codes, not the DCB's).
BYTE PortParity(int parityCode);
// 2 two stop bits, otherwise one.
BYTE PortStopBits(int stopBitCode);
// The capability bit that says the driver can set this rate.
DWORD SettableBaudBit(DWORD baudRate);
