/*
 * Adds up the shown records into counts and fee sums. Each grouping walks the rows once, letting
 * Add open or extend one map entry per key, and Collect then copies the entries out in the map's
 * key order, which is what sorts the results. Nothing is kept between calls.
 */
#include "ledger_ui/ledger_summary.h"

#include <map>

namespace {

std::vector<LedgerTotal> Collect(const std::map<QString, LedgerTotal>& totals) {
    std::vector<LedgerTotal> out;
    out.reserve(totals.size());
    for (const auto& [key, total] : totals) out.push_back(total);
    return out;
}

void Add(std::map<QString, LedgerTotal>& totals, const QString& key, const QString& name, qint64 fee) {
    LedgerTotal& total = totals[key];
    // A zero count marks an entry that totals[key] has just made, so the name comes from the first
    // row with that key.
    if (total.count == 0) {
        total.key = key;
        total.name = name;
    }
    ++total.count;
    total.fee += fee;
}

}  // namespace

std::vector<LedgerTotal> TotalsByMonth(const ShownRows& rows) {
    std::map<QString, LedgerTotal> totals;
    // The first seven characters are the year and month: "2024-03-15" counts under "2024-03".
    for (const LedgerRow* row : rows) Add(totals, row->date.left(7), QString(), row->fee);
    return Collect(totals);
}

std::vector<LedgerTotal> TotalsByEntryRoad(const ShownRows& rows) {
    std::map<QString, LedgerTotal> totals;
    for (const LedgerRow* row : rows) Add(totals, row->entryRoute, row->entry->route, row->fee);
    return Collect(totals);
}

std::vector<LedgerTotal> TotalsByExitRoad(const ShownRows& rows) {
    std::map<QString, LedgerTotal> totals;
    for (const LedgerRow* row : rows) {
        if (row->exitRoute.isEmpty()) {
            Add(totals, row->entryRoute, row->entry->route, row->fee);
        } else {
            Add(totals, row->exitRoute, row->exit->route, row->fee);
        }
    }
    return Collect(totals);
}

LedgerTotal GrandTotal(const ShownRows& rows) {
    LedgerTotal total;
    for (const LedgerRow* row : rows) {
        ++total.count;
        total.fee += row->fee;
    }
    return total;
}
