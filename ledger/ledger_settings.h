// tollvue.conf: where the ledger is, the vehicle it keeps records for, and
// the fleet server. Used by every front end.
#pragma once

#include <QString>

struct LedgerSettings {
    QString path;     // the ledger file
    QString vehicle;  // empty for a private car
    QString service;  // a libpq service name or connection string; empty: no server
};

// $XDG_CONFIG_HOME/tollvue/tollvue.conf (~/.config when unset).
QString LedgerSettingsFile();
// $XDG_DATA_HOME/tollvue/ledger.sqlite3 (~/.local/share when unset).
QString DefaultLedgerPath();

// A missing file or key gives the defaults.
LedgerSettings ReadLedgerSettings();
LedgerSettings ReadLedgerSettings(const QString& file);
