#include "tests/support/master_io.h"

#include "simunit/line_io.h"

namespace test_support {

using simunit::Clock;
using simunit::WaitStatus;

std::vector<BYTE> ReadFor(int fd, std::size_t count, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<BYTE> bytes;
    while (bytes.size() < count &&
           simunit::WaitReadable(fd, deadline, -1) == WaitStatus::Ready) {
        if (!simunit::ReadAvailable(fd, bytes)) break;
    }
    return bytes;
}

std::vector<BYTE> DrainFor(int fd, milliseconds window) {
    // The largest size_t is a count never reached, so only the deadline or a failed wait or read
    // ends the loop.
    return ReadFor(fd, static_cast<std::size_t>(-1), window);
}

bool WriteAll(int fd, const std::vector<BYTE>& bytes, milliseconds timeout) {
    return simunit::WriteBytes(fd, bytes.data(), bytes.size(), false, Clock::now() + timeout, -1)
               .status == WaitStatus::Ready;
}

}  // namespace test_support
