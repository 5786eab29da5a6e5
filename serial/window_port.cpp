// The window's port members; the logic is in serial/serial_*.cpp.
#include "app/tollvue_dialog.h"
#include "serial/serial_globals.h"
#include "serial/port_tables.h"
#include "serial/serial_port.h"

// port receives the open handle, or null when the result is 0.
int CTollvueDialog::OpenPort(HANDLE& port, int number, int baudRate, int dataBits, int parity, int stopBits,
                             int overlapped) {
    return OpenSerialPort(port, PortDeviceName(number), baudRate, dataBits, parity, stopBits, overlapped);
}

// Each read puts its own event into the shared g_readOverlapped, so two reads must not run at
// once.
int CTollvueDialog::ReadPort(HANDLE port, BYTE* buffer, int count, int overlapped) {
    return ReadSerialPort(port, buffer, count, overlapped, g_readOverlapped);
}

// A record apart from the read's, so neither replaces the other's event.
int CTollvueDialog::WritePort(HANDLE port, const BYTE* bytes, int count, int overlapped) {
    return WriteSerialPort(port, bytes, count, overlapped, g_writeOverlapped);
}

void CTollvueDialog::ClosePort(HANDLE port) { CloseSerialPort(port); }
