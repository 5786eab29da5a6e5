// How long the frame is that starts with the given bytes.
#pragma once

#include "platform/win32/win32.h"

namespace frame {

inline constexpr int kLengthUnknown = 0;  // "#" whose type has not arrived yet
inline constexpr int kNoSuchFrame = -1;   // no frame starts with these bytes

// count is how many bytes are at hand; the result is the frame's length, or
// one of the two values above.
int FrameLength(const BYTE* bytes, int count);

}  // namespace frame
