// Sending the ledger's records to the fleet's PostgreSQL server: every
// record not sent yet, in batches, each marked sent only once the server
// has committed it. The server holds the same unique key, so a batch sent
// twice (a cut line after the server's commit) is stored once.
#pragma once

#include <QString>

class LedgerFile;

struct SyncResult {
    bool ledgerFailed = false;  // the ledger could not be read or marked
    bool serverFailed = false;  // the server could not be reached or refused
    QString error;              // what went wrong, without the connection's secrets
    int sent = 0;               // new on the server
    int alreadyThere = 0;       // the server held them already
};

// The libpq connection options for a [sync] service= value: a connection
// string as it is, a bare name as the service of that name. Empty when the
// value is neither, or holds a password.
QString ServerConnectOptions(const QString& service);

// Sends every record of ledger that is not marked sent to the server named
// by service, making the server's tables first when they are missing.
SyncResult SyncLedger(LedgerFile& ledger, const QString& service, const QString& connection);
