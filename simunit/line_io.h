// Waiting, reading and writing on the unit's end of the line, each bounded by
// a deadline and ended early by a stop descriptor becoming readable.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/win32/win32.h"

namespace simunit {

using Clock = std::chrono::steady_clock;

// 9600 baud with 8 data bits, even parity and a start and a stop bit: 11 bit
// times per byte.
inline constexpr auto kByteTime = std::chrono::nanoseconds(11LL * 1'000'000'000 / 9600);

enum class WaitStatus { Ready, Timeout, Stopped, Failed };

// A far end that is not open (the program has not opened the port yet, or
// closed it) counts as silence until the deadline, not as an error.
WaitStatus WaitReadable(int fd, Clock::time_point deadline, int stopFd);

WaitStatus SleepUntil(Clock::time_point when, int stopFd);

// Appends what is waiting, without blocking; false when nothing could be read.
bool ReadAvailable(int fd, std::vector<BYTE>& bytes);

struct WriteResult {
    WaitStatus status = WaitStatus::Failed;
    Clock::time_point lastByteAt;  // when the last byte left, for latencies
};

// Writes all bytes in one write when it can. Paced, byte i leaves when it
// would have arrived at line rate, so a frame of n bytes takes n byte times.
WriteResult WriteBytes(int fd, const BYTE* bytes, std::size_t count, bool pace,
                       Clock::time_point deadline, int stopFd);

}  // namespace simunit
