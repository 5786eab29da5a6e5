#include "serial/serial_line.h"

#include "platform/win32/port_descriptor.h"
#include "platform/win32/port_names.h"
#include "serial/serial_port.h"

SerialLine::~SerialLine() { Close(); }

SerialLine::Problem SerialLine::Open(const std::string& device) {
    Close();
    m_failureDetail.clear();
    if (OpenSerialPort(m_port, device.c_str(), 9600, 8, 1, 1, 1) != 0) return Problem::None;
    const DWORD error = GetLastError();
    m_failureDetail = PortFailureDetail(device.c_str(), error);
    return PortProblemOf(error);
}

std::string SerialLine::DevicePath(const std::string& device) { return PortDevicePathOf(device); }

std::string SerialLine::WatchedPath(const std::string& device) {
    const int number = device.empty() || device[0] == '/' ? 0 : win32::ParsePortNumber(device);
    return number == 0 ? device : win32::PortDevicePath(number);
}

int SerialLine::Descriptor() const { return m_port != nullptr ? win32::PortDescriptor(m_port) : -1; }

long SerialLine::WriteMilliseconds(int count) const {
    COMMTIMEOUTS timeouts = {};
    if (m_port == nullptr || !GetCommTimeouts(m_port, &timeouts)) return 0;
    return static_cast<long>(timeouts.WriteTotalTimeoutMultiplier) * count +
           static_cast<long>(timeouts.WriteTotalTimeoutConstant);
}

void SerialLine::Close() {
    if (m_port == nullptr) return;
    // Unlike the window, which closes long after its last reply, a reader
    // may close right after answering the history end: the output is left
    // to drain, or the unit would never see that reply.
    PurgeComm(m_port, PURGE_RXCLEAR);
    CloseHandle(m_port);
    m_port = nullptr;
}
