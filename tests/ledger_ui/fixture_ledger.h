// Small ledgers for the tests, written with plain SQL in the ledger's own
// schema, so each test says exactly which records and stored names it has.
#pragma once

#include <QString>

#include <string>
#include <vector>

struct FixtureRecord {
    QString date;  // YYYY-MM-DD
    QString time;  // HH:MM:SS
    QString entryRoute;
    QString entryGate;
    QString exitRoute;  // "" when the entry equals the exit
    QString exitGate;
    qint64 fee = 0;
    QString vehicle;
    QString entryRouteName;  // stored names; "" when none was known
    QString entryGateName;
    QString exitRouteName;
    QString exitGateName;
};

// Makes the file with the current schema and these records; false on any
// failure. userVersion overrides the version written.
bool WriteFixtureLedger(const QString& path, const std::vector<FixtureRecord>& records, int userVersion = -1);

// The sample card's records, as a ledger keeps them after reading it.
std::vector<FixtureRecord> SampleCardRecords(const std::string& cardPath);

std::string ReadFileBytes(const QString& path);
