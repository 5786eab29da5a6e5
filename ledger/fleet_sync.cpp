/*
 * Copies unsent ledger rows from the local SQLite file to a PostgreSQL server. SyncLedger turns
 * the service value into connection options, opens a connection under the given name, has the
 * server's tables made or checked, and then works in batches: read locally, insert and commit on
 * the server, mark and commit locally. The synced column of the local file is the progress kept
 * between runs. Once connecting has begun, a failure on either side sets its flag in the result,
 * which ends the loop but still lets the connection be closed and removed.
 */
#include "ledger/fleet_sync.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/ledger_schema.h"

namespace {

// Rows per transaction, on the server and in the ledger alike. It bounds both the rows held in
// memory and the work repeated after a cut line.
constexpr int kBatch = 500;
// Held while one syncer makes or checks the server's tables, so that
// vehicles starting at once do not race to create them.
constexpr qint64 kSchemaLock = 0x746f6c6c767565;  // "tollvue"

// The UNIQUE columns match those of the local records table, and the insert's ON CONFLICT DO
// NOTHING depends on them to recognise a resent row. received_at is not among the columns sent, so
// the server's clock fills it.
const char* const kServerSchema[] = {
    "CREATE TABLE IF NOT EXISTS schema_version(version integer NOT NULL)",
    "CREATE TABLE IF NOT EXISTS records("
    " id bigserial PRIMARY KEY,"
    " vehicle text NOT NULL DEFAULT '',"
    " date text NOT NULL,"
    " time text NOT NULL,"
    " entry_route text NOT NULL,"
    " entry_gate text NOT NULL,"
    " exit_route text NOT NULL,"
    " exit_gate text NOT NULL,"
    " fee integer NOT NULL,"
    " entry_route_name text NOT NULL DEFAULT '',"
    " entry_gate_name text NOT NULL DEFAULT '',"
    " exit_route_name text NOT NULL DEFAULT '',"
    " exit_gate_name text NOT NULL DEFAULT '',"
    " frame bytea,"
    " read_at text NOT NULL,"
    " device text NOT NULL DEFAULT '',"
    " received_at timestamptz NOT NULL DEFAULT now(),"
    " UNIQUE(vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate))",
    "CREATE INDEX IF NOT EXISTS records_date ON records(date)",
};

// Must equal the number of names in kColumns: it sets the number of placeholders, the values read
// and the values bound. The order matters too, since SyncLedger knows frame by its index, 12.
constexpr int kColumnCount = 15;
const char kColumns[] =
    "vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee, entry_route_name,"
    " entry_gate_name, exit_route_name, exit_gate_name, frame, read_at, device";

QString ErrorText(const QSqlError& error) {
    // One line: libpq adds hints on lines of their own.
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).simplified();
}

bool Run(QSqlDatabase& db, const QString& statement, QString& error) {
    QSqlQuery query(db);
    if (query.exec(statement)) return true;
    error = ErrorText(query.lastError());
    return false;
}

// Lock, tables and version row share one transaction, so a failure leaves none of them half done.
// After the first failure ok stays false, the later steps are skipped and the rollback at the end
// runs; the advisory lock goes with the transaction, whichever way it ends.
bool MakeServerSchema(QSqlDatabase& db, QString& error) {
    if (!db.transaction()) {
        error = ErrorText(db.lastError());
        return false;
    }
    QSqlQuery lock(db);
    lock.prepare("SELECT pg_advisory_xact_lock(?)");
    lock.addBindValue(kSchemaLock);
    bool ok = lock.exec();
    if (!ok) error = ErrorText(lock.lastError());
    for (const char* statement : kServerSchema) {
        if (ok) ok = Run(db, statement, error);
    }
    int version = 0;
    if (ok) {
        QSqlQuery read(db);
        // max() over an empty table still returns one row, holding NULL, which toInt() turns into
        // 0. Version 0 therefore means tables that have no version row yet.
        ok = read.exec("SELECT max(version) FROM schema_version") && read.next();
        if (ok) version = read.value(0).toInt();
        if (!ok) error = ErrorText(read.lastError());
    }
    if (ok && version > ledger_schema::kVersion) {
        error = QString("the server's tables are of a newer version (%1)").arg(version);
        ok = false;
    }
    if (ok && version < ledger_schema::kVersion) {
        QSqlQuery set(db);
        // The first version is inserted and a later one updates it in place, so the table keeps a
        // single row.
        ok = set.exec(version == 0 ? QString("INSERT INTO schema_version(version) VALUES(%1)").arg(ledger_schema::kVersion)
                                   : QString("UPDATE schema_version SET version = %1").arg(ledger_schema::kVersion));
        if (!ok) error = ErrorText(set.lastError());
    }
    if (ok && !db.commit()) {
        error = ErrorText(db.lastError());
        ok = false;
    }
    if (!ok) db.rollback();
    return ok;
}

}  // namespace

QString ServerConnectOptions(const QString& service) {
    const QString value = service.trimmed();
    // A service name goes into the connection string: nothing but a name.
    static const QRegularExpression name("^[A-Za-z0-9_.-]+$");
    // "fleet" becomes "service=fleet". "host=db dbname=toll" fails this pattern because of its
    // spaces and equals signs, and is passed on unchanged by the test below.
    if (name.match(value).hasMatch()) return "service=" + value;
    // A password belongs in ~/.pgpass, never in tollvue.conf.
    static const QRegularExpression password("(^|\\s)password\\s*=", QRegularExpression::CaseInsensitiveOption);
    if (value.contains('=') && !password.match(value).hasMatch()) return value;
    return {};
}

SyncResult SyncLedger(LedgerFile& ledger, const QString& service, const QString& connection) {
    SyncResult result;
    const QString options = ServerConnectOptions(service);
    if (options.isEmpty()) {
        result.serverFailed = true;
        result.error = "[sync] service= is neither a service name nor a connection string without a password";
        return result;
    }
    {
        // This handle lives in an inner block because Qt wants no copy of a connection left when
        // removeDatabase is called on its name.
        QSqlDatabase server = QSqlDatabase::addDatabase("QPSQL", connection);
        // The connection string is the user's: credentials come from libpq's own
        // files (the service file, .pgpass) and variables, never from here.
        server.setConnectOptions(options +
                                 " application_name=tollvue-ledger connect_timeout=10"
                                 " options='-c client_min_messages=warning'");
        // No early return here: the flag keeps the loop from starting, and control still reaches
        // close and removeDatabase.
        if (!server.open()) {
            result.serverFailed = true;
            result.error = ErrorText(server.lastError());
        } else if (!MakeServerSchema(server, result.error)) {
            result.serverFailed = true;
        }

        QSqlDatabase local = ledger.Database();
        // The statements go before the connection closes.
        {
        QSqlQuery pick(local);
        // Paging by id lets one prepared statement serve each pass. With 1200 unsent rows the
        // passes read 500, 500 and 200, and a fourth finds nothing and ends the loop.
        pick.prepare(QString("SELECT id, %1 FROM records WHERE synced = 0 AND id > ? ORDER BY id LIMIT %2")
                         .arg(kColumns)
                         .arg(kBatch));
        QStringList marks;
        for (int i = 0; i < kColumnCount; ++i) marks << "?";
        QSqlQuery insert(server);
        if (!result.serverFailed &&
            !insert.prepare(QString("INSERT INTO records(%1) VALUES(%2) ON CONFLICT DO NOTHING")
                                .arg(kColumns, marks.join(", ")))) {
            result.serverFailed = true;
            result.error = ErrorText(insert.lastError());
        }
        QSqlQuery mark(local);
        mark.prepare("UPDATE records SET synced = 1 WHERE id = ?");

        qint64 after = 0;
        while (!result.serverFailed && !result.ledgerFailed) {
            pick.bindValue(0, after);
            if (!pick.exec()) {
                result.ledgerFailed = true;
                result.error = ErrorText(pick.lastError());
                break;
            }
            // The batch is copied out and the SELECT finished before the server is contacted, so
            // no read stays open on the ledger file during the network wait or while the same rows
            // are marked.
            std::vector<qint64> ids;
            std::vector<std::vector<QVariant>> rows;
            while (pick.next()) {
                ids.push_back(pick.value(0).toLongLong());
                std::vector<QVariant> row;
                // Column 0 of the SELECT is the id, so the column at index i in kColumns is found
                // at i + 1.
                for (int i = 0; i < kColumnCount; ++i) row.push_back(pick.value(i + 1));
                rows.push_back(std::move(row));
            }
            pick.finish();
            if (ids.empty()) break;
            after = ids.back();

            int sent = 0;
            bool ok = server.transaction();
            for (std::size_t r = 0; ok && r < rows.size(); ++r) {
                for (int i = 0; i < kColumnCount; ++i) {
                    QVariant value = rows[r][static_cast<std::size_t>(i)];
                    // A NULL frame stays NULL, typed for the server.
                    if (i == 12 && value.isNull()) value = QVariant(QMetaType(QMetaType::QByteArray));
                    insert.bindValue(i, value);
                }
                ok = insert.exec();
                // A row the server already holds affects 0 rows and is no error: it is left out of
                // sent but is still marked below.
                if (ok && insert.numRowsAffected() == 1) ++sent;
            }
            if (!ok) result.error = ErrorText(insert.lastError());
            if (ok && !server.commit()) {
                ok = false;
                result.error = ErrorText(server.lastError());
            }
            if (!ok) {
                server.rollback();
                result.serverFailed = true;
                break;
            }
            // Only now, after the server's commit: a batch cut off before it
            // is sent again next time, and the server keeps it once.
            bool marked = local.transaction();
            // Marks exactly the ids read in this batch, in one local transaction. If that fails,
            // the rows stay unsent here and the next run meets them on the server as already
            // there.
            for (std::size_t r = 0; marked && r < ids.size(); ++r) {
                mark.bindValue(0, ids[r]);
                marked = mark.exec();
            }
            if (marked) marked = local.commit();
            if (!marked) {
                result.error = ErrorText(mark.lastError().isValid() ? mark.lastError() : local.lastError());
                local.rollback();
                result.ledgerFailed = true;
                break;
            }
            // Counted only after both commits. A batch of 500 with 480 new rows adds 480 to sent
            // and 20 to alreadyThere.
            result.sent += sent;
            result.alreadyThere += static_cast<int>(ids.size()) - sent;
        }
        }
        server.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}
