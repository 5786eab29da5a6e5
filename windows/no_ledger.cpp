// The Windows program keeps no ledger yet: no writer starts, so no sink is
// ever set and the window lists its records as before without keeping
// them. These are the ledger's calls that the window's code makes
// (ledger/ledger_sink.h), linked in place of the ledger itself.
#include "ledger/ledger_sink.h"

std::unique_ptr<LedgerSink> StartLedgerWriter(const std::string&, const std::string*, LedgerFailureHandler,
                                              LedgerTellOn) {
    return nullptr;
}

void SetLedgerSink(LedgerSink*) {}

LedgerSink* CurrentLedgerSink() { return nullptr; }

// Only called with a sink, so never.
LedgerRecord LedgerRecordFromTable(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&, const std::string&, const unsigned char*,
                                   const std::string&) {
    return LedgerRecord{};
}
