/*
 * Reads the selected records into memory in one pass, resolving the place names of each on the
 * way, and then lists the vehicles of the whole ledger. The SQL is put together from the bounds
 * that are set, and each is bound as a value afterwards. A failure comes back as text in error, so
 * callers must check that before they use the rows.
 */
#include "ledger_ui/ledger_rows.h"

#include <QSqlError>
#include <QSqlQuery>

// names must not be null: it is dereferenced for every record. The result shares ownership of it
// because the rows hold bare pointers to its entries.
LedgerRows ReadLedgerRows(const QSqlDatabase& db, const LedgerQuery& query, std::shared_ptr<NameBook> names) {
    LedgerRows result;
    result.names = std::move(names);

    QString sql = QStringLiteral(
        "SELECT id, vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee,"
        " entry_route_name, entry_gate_name, exit_route_name, exit_gate_name FROM records WHERE 1 = 1");
    // Each condition is repeated below where its value is bound; change the two together, or a
    // placeholder is left without a value. The 1 = 1 lets every clause start with AND.
    if (query.from.isValid()) sql += QStringLiteral(" AND date >= :from");
    if (query.to.isValid()) sql += QStringLiteral(" AND date <= :to");
    if (!query.vehicle.isEmpty()) sql += QStringLiteral(" AND vehicle = :vehicle");
    sql += QStringLiteral(" ORDER BY id");

    QSqlQuery select(db);
    // Rows are visited once and copied out, so the driver need not keep them for going back.
    select.setForwardOnly(true);
    if (!select.prepare(sql)) {
        result.error = select.lastError().text();
        return result;
    }
    if (query.from.isValid()) select.bindValue(QStringLiteral(":from"), query.from.toString(Qt::ISODate));
    if (query.to.isValid()) select.bindValue(QStringLiteral(":to"), query.to.toString(Qt::ISODate));
    if (!query.vehicle.isEmpty()) select.bindValue(QStringLiteral(":vehicle"), query.vehicle);
    if (!select.exec()) {
        result.error = select.lastError().text();
        return result;
    }
    NameBook& book = *result.names;
    while (select.next()) {
        LedgerRow row;
        row.id = select.value(0).toLongLong();
        row.vehicle = select.value(1).toString();
        row.date = select.value(2).toString();
        row.time = select.value(3).toString();
        row.entryRoute = select.value(4).toString();
        row.entryGate = select.value(5).toString();
        row.exitRoute = select.value(6).toString();
        row.exitGate = select.value(7).toString();
        row.fee = select.value(8).toLongLong();
        // Columns are read by position, so the order in the SELECT must match these indexes. The
        // names stored with the record go along with its codes.
        row.entry = book.Resolve(row.entryRoute, row.entryGate, select.value(9).toString(),
                                 select.value(10).toString());
        row.exit = book.Resolve(row.exitRoute, row.exitGate, select.value(11).toString(),
                                select.value(12).toString());
        result.rows.push_back(std::move(row));
    }
    // next() returns false at the end and on an error alike; only lastError tells them apart. The
    // rows read up to then stay in the result.
    if (select.lastError().isValid()) result.error = select.lastError().text();

    // Takes no account of the query's bounds, so vehicles outside the selection are listed too.
    QSqlQuery vehicles(db);
    if (vehicles.exec(QStringLiteral("SELECT DISTINCT vehicle FROM records ORDER BY vehicle"))) {
        while (vehicles.next()) result.vehicles << vehicles.value(0).toString();
    }
    return result;
}
