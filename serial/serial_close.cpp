// Purging and closing the port.
#include "serial/serial_port.h"

// Operations in progress are not aborted: the monitor has already ended.
void CloseSerialPort(HANDLE port) {
    if (port == nullptr) return;
    PurgeComm(port, PURGE_RXCLEAR);
    PurgeComm(port, PURGE_TXCLEAR);
    CloseHandle(port);
}
