// The communication trace. Trace records nothing; the kinds tell a tag
// text from a run of bytes.
#pragma once

#include "platform/win32/win32.h"

inline constexpr int kTraceText = 116;  // 't': a zero-terminated tag
inline constexpr int kTraceData = 100;  // 'd': bytes

// Seam for the tests: when set, every Trace call is passed on here.
using TraceObserver = void (*)(const void* bytes, int length, int kind);
void SetTraceObserver(TraceObserver observer);
