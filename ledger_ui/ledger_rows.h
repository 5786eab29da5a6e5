// The ledger's records as the window and the exports show them, read once.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "ledger_ui/record_names.h"

struct LedgerRow {
    qint64 id = 0;
    QString vehicle;
    QString date;  // YYYY-MM-DD
    QString time;  // HH:MM:SS
    QString entryRoute;
    QString entryGate;
    QString exitRoute;  // empty when the entry equals the exit
    QString exitGate;
    qint64 fee = 0;
    const PlaceNames* entry = nullptr;  // owned by the rows' NameBook
    const PlaceNames* exit = nullptr;
};

// What is read from the database; an invalid date is no bound.
struct LedgerQuery {
    QDate from;
    QDate to;
    QString vehicle;  // empty: every vehicle
};

struct LedgerRows {
    std::shared_ptr<NameBook> names;
    std::vector<LedgerRow> rows;  // in the order the records were kept
    QStringList vehicles;         // every vehicle of the ledger, sorted
    QString error;                // the database's reason when reading failed
};

LedgerRows ReadLedgerRows(const QSqlDatabase& db, const LedgerQuery& query, std::shared_ptr<NameBook> names);
