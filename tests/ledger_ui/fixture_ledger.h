// Small ledgers for the tests, made through the ledger's own file, so each
// test says exactly which records and stored names it has.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "ledger/ledger_record.h"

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

LedgerRecord LedgerRecordOf(const FixtureRecord& fixture);

// Makes the file with these records; false on any failure. userVersion,
// when set, is written over the file's own afterwards.
bool WriteFixtureLedger(const QString& path, const std::vector<FixtureRecord>& records, int userVersion = -1);

// The sample card's records, as a ledger keeps them after reading it.
std::vector<FixtureRecord> SampleCardRecords(const std::string& cardPath);

std::string ReadFileBytes(const QString& path);
