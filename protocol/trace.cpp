/*
 * Sends one trace event as two Trace calls under the semaphore. The tag goes with length 0, since
 * its own zero ends it.
 */
#include "protocol/trace.h"

#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/trace_event.h"

void TraceEvent(CTollvueDialog& dialog, LPCSTR tag, const BYTE* bytes, int length) {
    WaitForSingleObject(g_traceSemaphore, INFINITE);
    dialog.Trace(tag, 0, kTraceText);
    dialog.Trace(bytes, length, kTraceData);
    ReleaseSemaphore(g_traceSemaphore, 1, nullptr);
}
