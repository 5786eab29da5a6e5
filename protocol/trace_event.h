// One trace event: its tag, then its bytes, kept together by the trace
// semaphore so that another thread's event cannot come between them.
#pragma once

#include "platform/win32/win32.h"

class CTollvueDialog;

void TraceEvent(CTollvueDialog& dialog, LPCSTR tag, const BYTE* bytes, int length);
