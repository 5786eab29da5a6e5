// The port operations without the window: the window's members pass their
// process-wide records to these, and a front end without the window passes
// its own. Results as the members give them: OpenSerialPort 1 or 0;
// ReadSerialPort and WriteSerialPort 0 done, 1 no port, 2 failed transfer.
#pragma once

#include "platform/win32/win32.h"

// Opens the device exclusively and sets the line up (rate, data bits,
// parity, stop bits, no flow control, the fixed time-outs), both queues
// empty. On failure the port is null and GetLastError tells why.
int OpenSerialPort(HANDLE& port, LPCSTR deviceName, int baudRate, int dataBits, int parity, int stopBits,
                   int overlapped);
// Exactly count bytes, then a zero after them: buffer holds count + 1.
int ReadSerialPort(HANDLE port, BYTE* buffer, int count, int overlapped, OVERLAPPED& record);
// The bytes, then waits until they have left the output queue.
int WriteSerialPort(HANDLE port, const BYTE* bytes, int count, int overlapped, OVERLAPPED& record);
// Empties both queues and closes the port; nothing for a null port.
void CloseSerialPort(HANDLE port);
