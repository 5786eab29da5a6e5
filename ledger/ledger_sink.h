// What the program's front ends see of the ledger, the file that keeps every
// record ever read: plain C++, so the window's folders can hand records to
// it. The ledger itself is in ledger_writer.cpp and ledger_file.cpp. The
// window's code is built for code page 932, so nothing here may include a
// header with other literals (<chrono> has some).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ledger/ledger_problem.h"

// The names a front end found for a frame, in code page 932; "NONE" (the
// window's text for an unknown place) and "" are no name.
struct FoundNames {
    std::string entryRoute, entryGate, exitRoute, exitGate;
};

class LedgerSink {
public:
    virtual ~LedgerSink() = default;
    // A 30-byte history frame that a front end listed as new, with the
    // names it found (code page 932) and the device it came from (UTF-8).
    // Never waits for the disk.
    virtual void KeepFrame(const std::uint8_t* historyFrame, const FoundNames& names, const std::string& device) = 0;
};

struct LedgerCounts {
    int kept = 0;        // new to the ledger
    int known = 0;       // the ledger held them already
    int unreadable = 0;  // kept apart: impossible date, time or code
    int notKept = 0;     // not in the ledger (yet; after Finish, for good)
};

// What the ledger tells its front end, on the ledger's own thread.
struct LedgerEvents {
    // At the first failure of a run, with the number of records then not
    // kept, so the front end tells the user once.
    std::function<void(const LedgerFailure& failure, int notKept)> failed;
    // After records that cannot be read as a trip were kept apart.
    std::function<void(int count)> keptUnreadable;
};

// A sink that owns the ledger it writes to.
class LedgerKeeper : public LedgerSink {
public:
    // Writes what is held, one last try for what failed, and ends.
    virtual LedgerCounts Finish() = 0;
    virtual LedgerCounts Counts() const = 0;
};

// The user's ledger (tollvue.conf, or the default), on a thread of its own;
// null where the build keeps no records.
std::unique_ptr<LedgerKeeper> StartUserLedger(LedgerEvents events);

// The process's sink, set at start-up; null while there is none.
void SetLedgerSink(LedgerSink* sink);
LedgerSink* CurrentLedgerSink();
