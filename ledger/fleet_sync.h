// Sending the ledger's records to the fleet server: every record of the
// login's vehicle not sent yet, in batches, each marked sent in the file
// only after the server has committed it. A batch cut off before that is
// sent again by the next sync and found there (the server's key holds the
// vehicle), so nothing is lost or doubled. A record the server refuses is
// reported and left unsent; the others go. Then the marks changed since
// they were last sent, the same way: the newest change of a record's
// marks wins on the server, whichever PC sent it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LedgerFile;
class PgStop;

enum class SyncOutcome {
    Done,            // every batch tried went (see refused and otherVehicles)
    SettingRefused,  // the setting holds a password or cannot be read
    ServerFailed,    // unreachable, silent, or it ended the connection
    ServerRefused,   // it refused a statement (a right, a limit of its own)
    TableRefused,    // its tables are not as this version needs them
    NotAVehicle,     // the login is bound to no vehicle
    LedgerFailed,    // the file could not be read or marked
    Stopped,         // given up on request; what the server committed is found next time
};

struct RefusedRecord {
    std::int64_t id = 0;  // in the ledger file
    std::string what;     // date, time, entry and exit, for the user
    std::string reason;   // the server's words
};

struct SyncReport {
    SyncOutcome outcome = SyncOutcome::Done;
    std::string server;   // the setting as shown, without a password
    std::string vehicle;  // the login's
    // What the server committed: new to it, and held by it already.
    std::int64_t sent = 0;
    std::int64_t alreadyThere = 0;
    // Committed by the server, but the file could not be marked: the next
    // sync finds them there.
    std::int64_t unmarked = 0;
    std::vector<RefusedRecord> refused;
    // Records not sent, as they were read under another vehicle.
    std::vector<std::pair<std::string, std::int64_t>> otherVehicles;
    std::string detail;  // what failed, in the server's or the file's words (one line)

    // Marks the server took, and those it kept its own of, as they were
    // changed later (on another PC of the vehicle); both are sent.
    std::int64_t marksSent = 0;
    std::int64_t marksOlder = 0;
    // Marks of records the server does not hold: sent once it does.
    std::int64_t marksWaiting = 0;
    std::vector<RefusedRecord> refusedMarks;
    // Marks not sent, of records read under another vehicle.
    std::vector<std::pair<std::string, std::int64_t>> otherVehicleMarks;
    // Why the server takes no marks from this login at all, or empty.
    std::string marksNotAllowed;

    bool MarksTried() const { return marksSent + marksOlder + marksWaiting > 0 || !refusedMarks.empty(); }
    bool Complete() const {
        return outcome == SyncOutcome::Done && refused.empty() && otherVehicles.empty() && marksWaiting == 0 &&
               refusedMarks.empty() && otherVehicleMarks.empty() && marksNotAllowed.empty();
    }
};

struct SyncOptions {
    int batch = 2000;
    // When given, a stop ends the sync at once (a batch in flight is
    // abandoned); it must outlive the call.
    const PgStop* stop = nullptr;
    std::string applicationName = "tollvue sync";
};

SyncReport SyncLedger(LedgerFile& ledger, const std::string& setting, const SyncOptions& options = {});
