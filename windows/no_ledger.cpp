// The Windows program keeps no ledger yet: no ledger starts, so no sink is
// ever set and the window lists its records as before without keeping
// them. These are the ledger's calls that the window's code makes
// (ledger/ledger_sink.h), linked in place of the ledger itself.
#include "ledger/ledger_sink.h"

std::unique_ptr<LedgerKeeper> StartUserLedger(LedgerEvents) { return nullptr; }

void SetLedgerSink(LedgerSink*) {}

LedgerSink* CurrentLedgerSink() { return nullptr; }
