// Opening the port exclusively and putting it into the state the program
// relies on.
#include <utility>
#include <vector>

#include "serial/port_tables.h"
#include "serial/serial_port.h"

namespace {

constexpr DWORD kQueueSize = 1000;

// The driver's full capability record. A driver may report more than the
// basic 64 bytes; a record it did not fill is no record.
bool QueryCapabilities(HANDLE port, std::vector<COMMPROP>& record) {
    COMMPROP probe = {};
    probe.wPacketLength = sizeof(COMMPROP);
    if (!GetCommProperties(port, &probe)) return false;
    const std::size_t length = probe.wPacketLength < sizeof(COMMPROP) ? sizeof(COMMPROP) : probe.wPacketLength;
    record.assign((length + sizeof(COMMPROP) - 1) / sizeof(COMMPROP), COMMPROP{});
    record.front().wPacketLength = static_cast<WORD>(length);
    return GetCommProperties(port, record.data()) != FALSE;
}

bool HasRequiredCapabilities(const COMMPROP& caps, DWORD baudRate) {
    // In this order; the rate tested is the one asked for.
    const std::pair<DWORD, DWORD> required[] = {
        {caps.dwSettableParams, SP_BAUD},        {caps.dwSettableBaud, SettableBaudBit(baudRate)},
        {caps.dwSettableParams, SP_DATABITS},    {caps.wSettableData, DATABITS_8},
        {caps.dwSettableParams, SP_PARITY_CHECK}, {caps.dwSettableParams, SP_PARITY},
        {caps.dwSettableParams, SP_STOPBITS},    {caps.dwSettableParams, SP_HANDSHAKING},
        {caps.dwSettableParams, SP_RLSD},
    };
    for (const auto& [have, bit] : required) {
        if (bit == 0 || (have & bit) == 0) return false;
    }
    return true;
}

// Everything but EofChar, which keeps what the driver reported.
void FillLineSettings(DCB& dcb, DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits) {
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = baudRate;
    dcb.fBinary = 1;
    dcb.fParity = 0;  // parity is sent and checked by the line, not reported
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = 0;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.XonLim = 100;
    dcb.XoffLim = 200;
    dcb.ByteSize = byteSize;
    dcb.Parity = parity;
    dcb.StopBits = stopBits;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0;
    dcb.EvtChar = 0x0A;
    dcb.wReserved1 = 0;
}

// A read of n bytes ends after 500 + 50 n ms at the latest, a write of n
// bytes after 50 + 5 n ms. The interval is not MAXDWORD, so reads wait for
// their bytes.
constexpr COMMTIMEOUTS kTimeouts = {65535, 50, 500, 5, 50};

bool ConfigurePort(HANDLE port, DWORD baudRate, BYTE byteSize, BYTE parity, BYTE stopBits) {
    std::vector<COMMPROP> capabilities;
    if (!QueryCapabilities(port, capabilities)) return false;
    const COMMPROP& caps = capabilities.front();

    DCB dcb = {};
    if (!GetCommState(port, &dcb)) return false;
    if (!HasRequiredCapabilities(caps, baudRate)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    FillLineSettings(dcb, baudRate, byteSize, parity, stopBits);
    if (!SetCommState(port, &dcb)) return false;

    COMMTIMEOUTS timeouts = {};
    if (!GetCommTimeouts(port, &timeouts)) return false;
    if ((caps.dwProvCapabilities & PCF_INTTIMEOUTS) == 0 || (caps.dwProvCapabilities & PCF_TOTALTIMEOUTS) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    timeouts = kTimeouts;
    return SetCommTimeouts(port, &timeouts) != FALSE;
}

}  // namespace

int OpenSerialPort(HANDLE& port, LPCSTR deviceName, int baudRate, int dataBits, int parity, int stopBits,
                   int overlapped) {
    port = CreateFileA(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       overlapped != 0 ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        port = nullptr;
        return 0;
    }

    SetupComm(port, kQueueSize, kQueueSize);
    if (!ConfigurePort(port, PortBaudRate(baudRate), PortByteSize(dataBits), PortParity(parity),
                       PortStopBits(stopBits))) {
        // The caller tells the user why from the error; closing keeps it.
        const DWORD error = GetLastError();
        CloseHandle(port);
        SetLastError(error);
        port = nullptr;
        return 0;
    }

    PurgeComm(port, PURGE_RXCLEAR);
    PurgeComm(port, PURGE_TXCLEAR);
    return 1;
}
