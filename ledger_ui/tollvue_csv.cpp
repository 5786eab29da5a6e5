// The Tollvue CSV; the bytes come from the window's own export code.
#include "history/record_table.h"
#include "ledger_ui/ledger_exports.h"

namespace {

// Drops the separators and keeps the digits in order, so 2024-03-05 becomes 20240305.
std::string Digits(const QString& text) {
    std::string out;
    for (const QChar ch : text) {
        if (ch.isDigit()) out += static_cast<char>(ch.unicode());
    }
    return out;
}

}  // namespace

// Copies the rows, in the order shown, into the record form that StoredRecordsCsvFile takes. Both
// entry and exit must point to names, even for a row with an empty exit route.
std::string TollvueCsvBytes(const ShownRows& rows) {
    std::vector<StoredRecord> records;
    records.reserve(rows.size());
    for (const LedgerRow* row : rows) {
        StoredRecord r;
        r.date = Digits(row->date);  // YYYY-MM-DD as the card's YYYYMMDD
        r.time = Digits(row->time);
        r.entryRouteNumber = row->entryRoute.toStdString();
        // The code page 932 copies are used directly, so names from the database keep their bytes
        // without a trip through Unicode.
        r.entryRouteName = row->entry->routeCp932;
        r.entryGateNumber = row->entryGate.toStdString();
        r.entryGateName = row->entry->gateCp932;
        r.exitRouteNumber = row->exitRoute.toStdString();
        r.exitRouteName = row->exit->routeCp932;
        r.exitGateNumber = row->exitGate.toStdString();
        r.exitGateName = row->exit->gateCp932;
        r.fee = std::to_string(row->fee);
        records.push_back(std::move(r));
    }
    return StoredRecordsCsvFile(records);
}
