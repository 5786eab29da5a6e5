/*
 * Writes a ledger file from a plain list of records and turns a simulated card into such a list.
 * WriteFixtureLedger runs the schema's steps, sets the version, then inserts all records in one
 * transaction. One flag, ok, runs through it: after the first failure no further statement is
 * executed.
 */
#include "tests/ledger_ui/fixture_ledger.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "ledger/ledger_schema.h"
#include "tools/simunit/card.h"

bool WriteFixtureLedger(const QString& path, const std::vector<FixtureRecord>& records, int userVersion) {
    const QString connection = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const auto& step : ledger_schema::Steps()) {
            // The steps run in full whatever userVersion says, so a file marked with another
            // version still has the current tables.
            for (const char* statement : step) ok = ok && query.exec(QString::fromUtf8(statement));
        }
        const int version = userVersion >= 0 ? userVersion : ledger_schema::kVersion;
        ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        ok = ok && db.transaction();
        ok = ok && query.prepare(QStringLiteral(
                       "INSERT INTO records (vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee,"
                       " entry_route_name, entry_gate_name, exit_route_name, exit_gate_name, read_at, device)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-11-04T00:00:00Z', 'test')"));
        for (const FixtureRecord& r : records) {
            if (!ok) break;
            // The order must match the column list above: twelve values for twelve placeholders,
            // with read_at and device fixed in the statement.
            const QVariant values[] = {r.vehicle,    r.date,           r.time,          r.entryRoute,
                                       r.entryGate,  r.exitRoute,      r.exitGate,      r.fee,
                                       r.entryRouteName, r.entryGateName, r.exitRouteName, r.exitGateName};
            for (int i = 0; i < 12; ++i) {
                // A null QString binds NULL; the columns want ''.
                const bool nullText = values[i].typeId() == QMetaType::QString && values[i].toString().isNull();
                query.bindValue(i, nullText ? QVariant(QStringLiteral("")) : values[i]);
            }
            ok = query.exec();
        }
        ok = ok && db.commit();
        if (!ok) qWarning("fixture ledger: %s", qPrintable(query.lastError().text() + db.lastError().text()));
        // The statement is released before the connection closes, and both handles end with this
        // block, before removeDatabase.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

std::vector<FixtureRecord> SampleCardRecords(const std::string& cardPath) {
    std::vector<FixtureRecord> out;
    const simunit::CardParseResult card = simunit::LoadCardFile(cardPath);
    for (const simunit::CardRecord& r : card.card.records) {
        FixtureRecord f;
        f.date = QString::asprintf("%04d-%02d-%02d", r.year, r.month, r.day);
        f.time = QString::asprintf("%02d:%02d:%02d", r.hour, r.minute, r.second);
        // Codes are kept as three hex digits: 0x110 becomes "110" and 0x5 becomes "005".
        f.entryRoute = QString::asprintf("%03x", r.entryRoute);
        f.entryGate = QString::asprintf("%03x", r.entryGate);
        // The exit stays blank only when road and gate both match; another gate on the same road
        // is still an exit.
        if (r.entryRoute != r.exitRoute || r.entryGate != r.exitGate) {
            f.exitRoute = QString::asprintf("%03x", r.exitRoute);
            f.exitGate = QString::asprintf("%03x", r.exitGate);
        }
        f.fee = r.fee;
        out.push_back(f);
    }
    return out;
}

std::string ReadFileBytes(const QString& path) {
    QFile file(path);
    // An unreadable path, such as a missing file or a directory, gives the same result as an empty
    // file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}
