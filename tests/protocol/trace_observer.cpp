#include "tests/protocol/trace_observer.h"

#include <atomic>

#include "app/tollvue_dialog.h"

namespace {

// The monitor thread traces while a test's thread sets the observer.
std::atomic<TraceObserver> g_observer{nullptr};

}  // namespace

void SetTraceObserver(TraceObserver observer) { g_observer.store(observer); }

void CTollvueDialog::Trace(const void* bytes, int length, int kind) {
    if (const TraceObserver observer = g_observer.load(); observer != nullptr) observer(bytes, length, kind);
}
