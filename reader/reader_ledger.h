// The reader's side of the ledger and of tollvue.conf, in plain C++: the
// only part of the reader that sees the ledger's own interface.
#pragma once

#include <memory>
#include <string>

struct ReaderTexts;
struct StoredRecord;

struct ReaderSettings {
    std::string ledgerPath;  // UTF-8
    std::string vehicle;     // UTF-8; empty for a private car
    std::string service;     // the fleet server; empty: none
};

// The user's own tollvue.conf ($XDG_CONFIG_HOME/tollvue/tollvue.conf).
std::string DefaultSettingsFile();
// The settings in file; a missing file or key gives the defaults.
ReaderSettings ReadReaderSettings(const std::string& file);

// Keeps each new record of the run in the ledger, on a thread of its own,
// and with a fleet server sends the ledger to it when asked. Failures are
// told on standard error, one line each.
class ReaderLedger {
public:
    // path empty: the one in the settings.
    ReaderLedger(const std::string& path, const ReaderSettings& settings, const ReaderTexts& texts, bool sync);
    // Finish().
    ~ReaderLedger();
    ReaderLedger(const ReaderLedger&) = delete;
    ReaderLedger& operator=(const ReaderLedger&) = delete;

    // frame is the whole history frame the record came in; device the
    // device it was read from.
    void Keep(const StoredRecord& record, const unsigned char* frame, const std::string& device);
    // Sends the ledger to the fleet server, when one is set, off the
    // caller's way.
    void RequestSync();
    // Gives every record still queued its last try, and says how many of
    // the run are not in the ledger.
    int Finish();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};
