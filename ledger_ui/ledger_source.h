// Opening a ledger for reading only: the file on this PC, or the fleet's
// shared PostgreSQL database.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include "ledger/ledger_schema.h"

// The newest layout this program reads.
inline constexpr int kLedgerSchemaVersion = ledger_schema::kVersion;

struct LedgerSource {
    enum class Problem { None, Missing, NotALedger, Newer, CannotOpen, NoDriver };
    QSqlDatabase database;  // open and read-only when problem is None
    Problem problem = Problem::None;
    QString where;   // the file, or the service
    QString detail;  // the driver's reason, or the newer layout's number
    bool ok() const { return problem == Problem::None; }
};

// A SQLite ledger file, never created or written. Refused: a missing file,
// one that is no ledger, one written by a newer program.
LedgerSource OpenLedgerFile(const QString& path, const QString& connectionName);

// service: a libpq service name or a connection string; the session is
// read-only.
LedgerSource OpenLedgerService(const QString& service, const QString& connectionName);

// What went wrong, for the user.
QString LedgerProblemText(const LedgerSource& source, bool japanese);
