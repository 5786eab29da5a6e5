// Reading and writing the unit's end of a pseudo-terminal with deadlines,
// so that a test fails instead of hanging when the program stays silent.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/win32/win32.h"

namespace test_support {

using std::chrono::milliseconds;

// Reads until `count` bytes came or `timeout` ran out; returns what came.
std::vector<BYTE> ReadFor(int fd, std::size_t count, milliseconds timeout);

// Everything that arrives within `window`: for checking that nothing does.
std::vector<BYTE> DrainFor(int fd, milliseconds window);

// Writes all bytes, waiting for room up to `timeout`.
bool WriteAll(int fd, const std::vector<BYTE>& bytes, milliseconds timeout = milliseconds(2000));

}  // namespace test_support
