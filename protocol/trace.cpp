#include "protocol/trace.h"

#include <atomic>

#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/trace_event.h"

namespace {

std::atomic<TraceObserver> g_traceObserver{nullptr};

}  // namespace

void SetTraceObserver(TraceObserver observer) { g_traceObserver.store(observer); }

// Records nothing: this is where a communication log would be written.
void CTollvueDialog::Trace(const void* bytes, int length, int kind) {
    if (const TraceObserver observer = g_traceObserver.load(); observer != nullptr) observer(bytes, length, kind);
}

void TraceEvent(CTollvueDialog& dialog, LPCSTR tag, const BYTE* bytes, int length) {
    WaitForSingleObject(g_traceSemaphore, INFINITE);
    dialog.Trace(tag, 0, kTraceText);
    dialog.Trace(bytes, length, kTraceData);
    ReleaseSemaphore(g_traceSemaphore, 1, nullptr);
}
