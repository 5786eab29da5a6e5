// The receive buffers, one of each per process. Only the monitor thread
// touches them (start-up sets the length before that thread exists).
#pragma once

#include "platform/win32/win32.h"

inline constexpr int kReceiveBufferSize = 1000;

// The last complete frame (1, 4 or 30 bytes), valid after AssembleFrame or
// AssembleHeldFrame returned 1 and until the next call.
extern BYTE g_currentFrame[kReceiveBufferSize];
extern int g_currentFrameLength;
