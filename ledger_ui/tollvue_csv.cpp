// The Tollvue CSV; the lines come from the window's own export code.
#include "history/csv_export.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/record_names.h"

namespace {

std::string Digits(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9') out += ch;
    }
    return out;
}

}  // namespace

bool TollvueCsvBytes(const RecordStream& records, std::string& bytes, std::string& error) {
    std::string text = HistoryCsvHeaderLine();
    const bool ok = records.queries->Each(records.selection, records.sort, [&](const KeptRecord& kept) {
        const LedgerRecord& r = kept.record;
        const PlaceNames entry = records.names->Place(r.entry, r.entryName);
        HistoryRecord h;
        h.date = Digits(IsoDate(r.date)).c_str();  // the card's YYYYMMDD
        h.time = Digits(IsoTime(r.time)).c_str();
        h.entryRouteNumber = CodeText(r.entry.route).c_str();
        h.entryRouteName = entry.routeCp932.c_str();
        h.entryGateNumber = CodeText(r.entry.gate).c_str();
        h.entryGateName = entry.gateCp932.c_str();
        // The window leaves the exit empty when the entry is the exit.
        if (!r.Barrier()) {
            const PlaceNames exit = records.names->Place(r.exit, r.exitName);
            h.exitRouteNumber = CodeText(r.exit.route).c_str();
            h.exitRouteName = exit.routeCp932.c_str();
            h.exitGateNumber = CodeText(r.exit.gate).c_str();
            h.exitGateName = exit.gateCp932.c_str();
        }
        h.fee = std::to_string(r.fee).c_str();
        text += HistoryCsvRecordLine(h);
        return true;
    });
    if (!ok) {
        error = records.queries->Error();
        return false;
    }
    bytes = ToTextModeOutput(text);
    return true;
}
