// Totals of the selected records by month, by entry road and by exit road,
// counted by the database, with each road named as the window names it.
#pragma once

#include <QString>

#include <vector>

#include "ledger/ledger_queries.h"

class NameBook;

struct ShownTotal {
    QString key;   // "YYYY-MM", a road's number ("110"), a vehicle
    QString name;  // a road's name; empty otherwise
    qint64 count = 0;
    qint64 fee = 0;
};

// Oldest month or lowest road first. A record whose entry is its exit (a
// barrier gate) counts at its entry road as its exit road too. False with
// queries.Error() set when the database failed.
bool NamedTotals(LedgerQueries& queries, const RecordSelection& selection, TotalsBy by, const NameBook& names,
                 std::vector<ShownTotal>& totals);
