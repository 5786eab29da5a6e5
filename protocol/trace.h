// The communication trace. CTollvueDialog::Trace (window_trace.cpp)
// records nothing; the kinds tell a tag text from a run of bytes.
#pragma once

#include "platform/win32/win32.h"

inline constexpr int kTraceText = 116;  // 't': a zero-terminated tag
inline constexpr int kTraceData = 100;  // 'd': bytes
