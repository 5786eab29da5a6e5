// The unit's line for a front end without the window. It is opened and set
// up exactly as the window opens its port (9600 baud, 8 data bits, even
// parity, 1 stop bit, exclusive, the same time-outs); the front end then
// waits on and transfers over the device behind it in its own way.
#pragma once

#include <string>

#include "platform/win32/win32.h"
#include "serial/port_failure.h"

class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    using Problem = PortProblem;
    // "COM1" to "COM9", mapped to a device as the window maps them, or a
    // device path.
    Problem Open(const std::string& device);
    // The last failed Open's device and cause in one line, as the window
    // tells them (code page 932).
    const std::string& FailureDetail() const { return m_failureDetail; }
    // The device a port name stands for on this system (code page 932, as
    // the window names it); a device path is its own device.
    static std::string DevicePath(const std::string& device);
    // Where that device is found in the file system: for a port name its
    // link, or the standard serial device when it never was one; a device
    // path is itself. Waiting for a port to come back watches this path.
    static std::string WatchedPath(const std::string& device);
    bool IsOpen() const { return m_port != nullptr; }
    // The open line's device descriptor, -1 when closed. It stays the
    // line's: valid until Close.
    int Descriptor() const;
    // How long a write of count bytes may take, by the line's time-outs.
    long WriteMilliseconds(int count) const;
    // Empties the input queue and closes the line; what was written still
    // reaches the unit.
    void Close();

private:
    HANDLE m_port = nullptr;
    std::string m_failureDetail;
};
