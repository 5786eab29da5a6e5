// What the program's front ends see of the ledger, the file that keeps every
// record ever read: plain C++, so the window's folders can hand records to
// it. The ledger itself is in ledger_writer.cpp and ledger_file.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/ledger_record.h"

class LedgerSink {
public:
    virtual ~LedgerSink() = default;
    // A 30-byte history frame that a front end listed as new, with the
    // names it found (code page 932) and the device it came from (UTF-8).
    // Never waits for the disk.
    virtual void KeepFrame(const std::uint8_t* historyFrame, const FoundNames& names, const std::string& device) = 0;
};

// The process's sink, set at start-up; null while there is none.
void SetLedgerSink(LedgerSink* sink);
LedgerSink* CurrentLedgerSink();
