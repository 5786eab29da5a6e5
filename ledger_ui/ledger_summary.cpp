#include "ledger_ui/ledger_summary.h"

#include "ledger_ui/record_names.h"

bool NamedTotals(LedgerQueries& queries, const RecordSelection& selection, TotalsBy by, const NameBook& names,
                 std::vector<ShownTotal>& totals) {
    totals.clear();
    std::vector<LedgerTotal> found;
    if (!queries.Totals(selection, by, found)) return false;
    totals.reserve(found.size());
    const bool road = by == TotalsBy::EntryRoad || by == TotalsBy::ExitRoad;
    for (const LedgerTotal& total : found) {
        ShownTotal shown;
        shown.key = QString::fromStdString(total.key);
        if (road) shown.name = names.Road(total.road, total.storedName);
        shown.count = total.count;
        shown.fee = total.fee;
        totals.push_back(std::move(shown));
    }
    return true;
}
