// tollvue.conf: where the ledger is, the vehicle it keeps records for, the
// fleet server and the claimant. UTF-8 "key=value" lines under [section]
// headings; a value is everything after the first "=" to the end of its
// line, trimmed, with no escapes and no quoting.
#pragma once

#include <string>
#include <vector>

struct LedgerSettings {
    std::string path;     // the ledger file
    std::string vehicle;  // empty for a private car
    std::string service;  // a libpq service name or connection string; empty: no server
    std::string claimant;         // [claim] name=
    std::string claimantSection;  // [claim] section=
    // Lines that were no setting, by number, for a message.
    std::vector<int> unreadLines;
};

// $XDG_CONFIG_HOME/tollvue/tollvue.conf (~/.config when unset).
std::string LedgerSettingsFile();
// $XDG_DATA_HOME/tollvue (~/.local/share when unset): the data folder.
std::string DataFolder();
// DataFolder()/ledger.sqlite3.
std::string DefaultLedgerPath();

// The text of a settings file; no I/O.
LedgerSettings ParseLedgerSettings(const std::string& text);
// A missing or unreadable file gives the defaults; only a regular file is read.
LedgerSettings ReadLedgerSettings();
LedgerSettings ReadLedgerSettings(const std::string& file);
