/*
 * Opens a ledger for reading, from an SQLite file or a PostgreSQL service, and checks that it is
 * one this program understands. Both openers go the same way: connect, read the schema version,
 * refuse a newer one, then look for the records table. Whatever fails goes through Failed, which
 * removes the connection and returns the reason that LedgerProblemText later puts into words. On
 * success the named connection stays registered, and the caller has to close and remove it.
 */
#include "ledger_ui/ledger_source.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using Problem = LedgerSource::Problem;

// Takes the caller's handle by reference so that it can be emptied before removeDatabase; a handle
// left in the caller would make Qt warn that the connection is still in use.
LedgerSource Failed(const QString& connectionName, QSqlDatabase& db, Problem problem, const QString& where,
                    const QString& detail = QString()) {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    return {QSqlDatabase(), problem, where, detail};
}

bool HasRecordsTable(const QSqlDatabase& db) { return db.tables().contains(QStringLiteral("records")); }

}  // namespace

LedgerSource OpenLedgerFile(const QString& path, const QString& connectionName) {
    const QFileInfo info(path);
    // Tested first so that a missing file gets its own message instead of a general failure to
    // open.
    if (!info.exists()) return {QSqlDatabase(), Problem::Missing, path, QString()};
    // A FIFO or a device would block SQLite or be garbage to it.
    if (!info.isFile()) return {QSqlDatabase(), Problem::NotALedger, path, QString()};

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Read-only also means that SQLite creates no file here. While a writer holds the lock, a read
    // waits up to 5000 ms before it fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) return Failed(connectionName, db, Problem::CannotOpen, path, db.lastError().text());
    // Kept outside the block, which destroys the query before the connection is closed or handed
    // on.
    int schema = 0;
    {
        QSqlQuery version(db);
        // SQLite reads the file's header only now: other bytes fail here.
        if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
            return Failed(connectionName, db, Problem::NotALedger, path);
        }
        schema = version.value(0).toInt();
    }
    // Equal and older versions pass. An empty file reports 0, gets past this and is turned down by
    // the table check below.
    if (schema > kLedgerSchemaVersion) {
        return Failed(connectionName, db, Problem::Newer, path, QString::number(schema));
    }
    if (!HasRecordsTable(db)) return Failed(connectionName, db, Problem::NotALedger, path);
    return {db, Problem::None, path, QString()};
}

LedgerSource OpenLedgerService(const QString& service, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // An invalid handle here means that the driver plugin could not be loaded, which is known
    // before any connection is tried.
    if (!db.isValid()) return Failed(connectionName, db, Problem::NoDriver, service);
    // The driver appends these to its connection string (';' becomes ' ').
    const QString options =
        service.contains(QLatin1Char('=')) ? service : QStringLiteral("service=%1").arg(service);
    // A bare name such as "fleet" becomes "service=fleet"; text with an equals sign is taken as a
    // complete connection string and passed on unchanged.
    db.setConnectOptions(options);
    // Only the service's name is shown: a connection string may hold a password.
    const QString where = service.contains(QLatin1Char('=')) ? QStringLiteral("PostgreSQL") : service;
    if (!db.open()) return Failed(connectionName, db, Problem::CannotOpen, where, db.lastError().databaseText());
    int schema = 0;
    {
        QSqlQuery query(db);
        // Makes later transactions of this session read-only by default, the counterpart of the
        // SQLite open flag. If the server refuses, the ledger is not opened at all.
        if (!query.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"))) {
            return Failed(connectionName, db, Problem::CannotOpen, where, query.lastError().databaseText());
        }
        if (!query.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !query.next()) {
            return Failed(connectionName, db, Problem::NotALedger, where);
        }
        // max() over an empty table yields one NULL row, which reads as 0 and so passes the
        // version check.
        schema = query.value(0).toInt();
    }
    if (schema > kLedgerSchemaVersion) return Failed(connectionName, db, Problem::Newer, where, QString::number(schema));
    if (!HasRecordsTable(db)) return Failed(connectionName, db, Problem::NotALedger, where);
    return {db, Problem::None, where, QString()};
}

// What detail holds depends on the problem: the schema number for Newer, the database's own text
// for CannotOpen. Where both are shown, where and detail go into one arg() call, so a "%2" inside
// a path is not taken for a placeholder.
QString LedgerProblemText(const LedgerSource& source, bool japanese) {
    switch (source.problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return (japanese ? QStringLiteral("台帳がありません: %1") : QStringLiteral("No ledger at %1")).arg(source.where);
    case Problem::NotALedger:
        return (japanese ? QStringLiteral("台帳ではありません: %1") : QStringLiteral("Not a Tollvue ledger: %1"))
            .arg(source.where);
    case Problem::Newer:
        return (japanese ? QStringLiteral("%1 は新しい版の Tollvue の台帳です (形式 %2)。Tollvue を更新してください。")
                         : QStringLiteral("%1 was written by a newer Tollvue (layout %2); please update Tollvue."))
            .arg(source.where, source.detail);
    case Problem::CannotOpen:
        return (japanese ? QStringLiteral("台帳を開けません: %1 (%2)") : QStringLiteral("Cannot open the ledger %1: %2"))
            .arg(source.where, source.detail);
    case Problem::NoDriver:
        return japanese ? QStringLiteral("PostgreSQL のドライバーがありません (libqt6sql6-psql)")
                        : QStringLiteral("The PostgreSQL driver is missing (libqt6sql6-psql)");
    }
    return QString();
}
