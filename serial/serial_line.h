// The unit's line for a front end without the window. It is opened and set
// up exactly as the window opens its port (9600 baud, 8 data bits, even
// parity, 1 stop bit, exclusive, the same time-outs), transfers with
// records of its own, and sleeps in one wait until bytes arrive, Stop is
// called or the time-out passes: nothing polls while the line is quiet.
#pragma once

#include <memory>
#include <string>

class SerialLine {
public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    enum class Problem {
        None,          // the line is open
        NoDevice,
        NoPermission,  // the user may not read and write it
        InUse,         // another program holds it
        NotSerial,     // it opened, but cannot be set up as the unit's line
    };
    // "COM1" to "COM9", mapped to a device as the window maps them, or a
    // device path.
    Problem Open(const std::string& device);
    // The last failed Open's device and cause in one line, as the window
    // tells them (code page 932).
    const std::string& FailureDetail() const;
    // The device a port name stands for on this system (code page 932, as
    // the window names it); a device path is its own device.
    static std::string DevicePath(const std::string& device);
    bool IsOpen() const;
    // Empties the input queue and closes the line; what was written still
    // reaches the unit.
    void Close();

    enum class Wait {
        Bytes,     // waiting holds how many bytes can be read
        Stopped,   // Stop was called
        TimedOut,  // nothing arrived in time
        Lost,      // the device has gone
    };
    // timeoutMilliseconds below 0 waits without a limit.
    Wait WaitForBytes(long timeoutMilliseconds, int& waiting);
    // Exactly count bytes, followed by a zero: buffer holds count + 1.
    bool Read(unsigned char* buffer, int count);
    // The bytes, handed to the device; closing the line still lets them
    // reach the unit.
    bool Write(const unsigned char* bytes, int count);

    // From any thread: the wait under way, and every later one, returns
    // Stopped.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
