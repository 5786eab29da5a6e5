// A serial device for the port that wraps a pseudo-terminal's real one. It
// can lack capabilities, refuse calls, keep framing a pseudo-terminal
// drops, or hold its output queue, and it records what the port asked of
// it: that is how the tests see the driver's side of the window object's
// port members.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/comm_device.h"
#include "platform/win32/win32.h"
#include "tests/support/comm_device_opener.h"

namespace serial_test {

// How the device differs from the pseudo-terminal beneath it.
struct DeviceQuirks {
    // Capability bits the device does not report.
    DWORD lacksBaud = 0;
    DWORD lacksParams = 0;
    WORD lacksData = 0;
    DWORD lacksProvider = 0;
    WORD packetLength = 0;  // 0: the basic record

    // errno values the calls fail with; 0: they work.
    int getAttributesError = 0;
    int setAttributesError = 0;
    int inputQueueError = 0;
    int outputQueueError = 0;

    // Report the attributes last set, framing included, although the
    // pseudo-terminal beneath keeps 8 bits and no parity.
    bool keepsFraming = false;

    // After a write the output queue reads non-empty for this many looks;
    // -1: it never drains.
    int outputLooks = 0;

    // Writes are refused as if the line were full.
    bool refusesWrites = false;

    // The device has gone, as an adapter that was pulled out: every call
    // on the line fails with EIO.
    bool gone = false;

    // Runs inside every accepted SetAttributes, with the real device.
    std::function<void(win32::CommDevice&)> onSetAttributes = {};
};

struct DeviceRecord {
    std::vector<std::string> opened;  // paths, in order
    std::vector<std::string> asked;   // every path asked for, opened or not
    int live = 0;                     // devices open now
    std::vector<std::size_t> reads;   // sizes asked, in order
    std::vector<std::size_t> writes;
    std::vector<int> flushes;  // TCIFLUSH, TCOFLUSH
    termios attributes{};      // last accepted
};

// Puts the device under every port opened during the object's life. Only
// `path` opens; any other path is missing, so a wrong port number never
// reaches a real serial device of the machine.
class ScopedFakeDevice {
public:
    explicit ScopedFakeDevice(std::string path);
    ~ScopedFakeDevice();
    ScopedFakeDevice(const ScopedFakeDevice&) = delete;
    ScopedFakeDevice& operator=(const ScopedFakeDevice&) = delete;

    DeviceQuirks quirks;
    DeviceRecord record;
    const std::string path;

private:
    test_support::CommDeviceOpener m_previous;
};

}  // namespace serial_test
