// Totals of the shown records: by month, by entry road, by exit road.
#pragma once

#include <QString>

#include <vector>

#include "ledger_ui/ledger_rows.h"

struct LedgerTotal {
    QString key;   // "YYYY-MM", or a road's number
    QString name;  // a road's name; empty for a month
    qint64 count = 0;
    qint64 fee = 0;
};

using ShownRows = std::vector<const LedgerRow*>;

// Oldest month first.
std::vector<LedgerTotal> TotalsByMonth(const ShownRows& rows);
// By road number. A record whose entry equals its exit counts at its
// entry road as its exit road too.
std::vector<LedgerTotal> TotalsByEntryRoad(const ShownRows& rows);
std::vector<LedgerTotal> TotalsByExitRoad(const ShownRows& rows);
LedgerTotal GrandTotal(const ShownRows& rows);
