#include "ledger/ledger_sink.h"

#include <atomic>

namespace {

std::atomic<LedgerSink*> processSink{nullptr};

}  // namespace

void SetLedgerSink(LedgerSink* sink) { processSink.store(sink); }

LedgerSink* CurrentLedgerSink() { return processSink.load(); }
