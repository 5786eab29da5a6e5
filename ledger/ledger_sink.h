// What the program's front ends see of the ledger, the file that keeps every
// record ever read: plain C++, no toolkit type, so the window's folders can
// hand records to it. The ledger itself is in ledger_writer.cpp and
// ledger_file.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One record as the ledger keeps it. Texts are UTF-8.
struct LedgerRecord {
    std::string date;  // YYYY-MM-DD
    std::string time;  // HH:MM:SS
    std::string entryRoute;  // codes as decoded, decimal text
    std::string entryGate;
    std::string exitRoute;  // empty when the entry equals the exit
    std::string exitGate;
    long long fee = 0;  // yen
    std::string entryRouteName;  // names as read; empty when none was known
    std::string entryGateName;
    std::string exitRouteName;
    std::string exitGateName;
    std::vector<unsigned char> frame;  // the 27 record bytes; empty when imported
    std::string readAt;                // UTC, YYYY-MM-DDTHH:MM:SSZ
    std::string device;                // the port's device, or import:<file name>
};

class LedgerSink {
public:
    virtual ~LedgerSink() = default;
    // Never waits for the disk.
    virtual void Keep(const LedgerRecord& record) = 0;
};

// The history table's texts of a record (code page 932, date as 8 digits,
// time as 6) as the ledger keeps them. historyFrame is the whole 30-byte
// frame, or null when there is none; readAt is stamped now.
LedgerRecord LedgerRecordFromTable(const std::string& date, const std::string& time,
                                   const std::string& entryRoute, const std::string& entryRouteName,
                                   const std::string& entryGate, const std::string& entryGateName,
                                   const std::string& exitRoute, const std::string& exitRouteName,
                                   const std::string& exitGate, const std::string& exitGateName,
                                   const std::string& fee, const unsigned char* historyFrame,
                                   const std::string& device);

// The process's sink, set at start-up; null while there is none.
void SetLedgerSink(LedgerSink* sink);
LedgerSink* CurrentLedgerSink();

// Why the ledger cannot be opened or written.
enum class LedgerProblem {
    None,
    CannotOpen,    // no such folder, no permission, not a regular file
    ReadOnly,
    DiskFull,
    Locked,        // another program holds it
    Corrupt,
    NotLedger,     // some other file
    NewerVersion,  // written by a later version of the program
    WriteFailed,   // any other failure
};

struct LedgerFailure {
    std::string file;  // UTF-8
    LedgerProblem problem = LedgerProblem::None;
    std::string detail;  // the database's own words, UTF-8; may be empty
};

// Called at the first failure of a run, so the front end tells the user once.
using LedgerFailureHandler = std::function<void(const LedgerFailure&)>;

// Where the handler runs: on the writer's thread, or queued to the
// application's main thread, for a front end whose event loop runs there
// (a box shown from there keeps no other thread waiting).
enum class LedgerTellOn { WriterThread, MainThread };

// Opens the ledger on a thread of its own and keeps what it is given.
// An empty path means the one in tollvue.conf (or the default); vehicle
// null means the one in tollvue.conf. Destroying the sink writes every
// record still queued first.
std::unique_ptr<LedgerSink> StartLedgerWriter(const std::string& path, const std::string* vehicle,
                                              LedgerFailureHandler onFailure,
                                              LedgerTellOn tellOn = LedgerTellOn::WriterThread);
