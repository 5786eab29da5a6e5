// The monotonic clock in milliseconds, for time-outs and deadlines.
#pragma once

#include <cstdint>

namespace win32 {

std::int64_t NowMs();

}  // namespace win32
