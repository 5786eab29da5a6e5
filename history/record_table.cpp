/*
 * Keeps new history records in arrival order without a window. AddHistoryFrame decodes a frame,
 * looks for a duplicate through the m_byEntry index, then names and stores the record. The index
 * holds positions in m_records, so records may only be appended. CsvFile and StoredRecordsCsvFile
 * both end in HistoryCsvFile, which gives them the same format.
 */
#include "history/record_table.h"

#include "database/route_gate_names.h"
#include "history/csv_export.h"
#include "history/duplicate_rule.h"
#include "history/history_record.h"
#include "protocol/history_decoder.h"

namespace {

void Name(const RouteGateNames& names, const CString& route, const CString& gate, CString& routeName,
          CString& gateName) {
    const RouteGateNamePair pair = names.Lookup(route.GetString(), gate.GetString());
    routeName = pair.route.c_str();
    gateName = pair.gate.c_str();
}

std::string EntryKey(const HistoryRecord& record) {
    std::string key;
    // These are the fields that both tests of IsSameHistory require to be equal, so no duplicate
    // can sit under another key. If that rule loosens, the key must too.
    for (const CString* field : {&record.date, &record.time, &record.entryRouteNumber, &record.entryGateNumber}) {
        key += field->GetString();
        // Without a separator, route 1 with gate 23 and route 12 with gate 3 would give the same
        // key.
        key += '\n';  // a decoded field holds no line break
    }
    return key;
}

}  // namespace

RecordTable::RecordTable(const RouteGateNames& names) : m_names(names) {}
// Defined here, where HistoryRecord is complete; the header only declares it, and destroying the
// vector needs the full type.
RecordTable::~RecordTable() = default;

bool RecordTable::AddHistoryFrame(const unsigned char* frame) {
    const HistoryRecord received = DecodeHistoryFrame(frame);
    std::string key = EntryKey(received);
    const auto [first, last] = m_byEntry.equal_range(key);
    for (auto held = first; held != last; ++held) {
        // An equal key is not enough: two records with the same entry but different exits are both
        // kept, unless the received exit repeats its entry.
        if (IsSameHistory(received, m_records[static_cast<std::size_t>(held->second)])) return false;
    }
    HistoryRecord stored = DecodedFields(received);
    Name(m_names, stored.entryRouteNumber, stored.entryGateNumber, stored.entryRouteName, stored.entryGateName);
    Name(m_names, stored.exitRouteNumber, stored.exitGateNumber, stored.exitRouteName, stored.exitGateName);
    // Comes after the naming, so that the exit names are emptied along with the codes.
    DropExitWhenSameAsEntry(stored);
    // Count() is still the old size here, which is the index the record gets from the push_back
    // below.
    m_byEntry.emplace(std::move(key), Count());
    m_records.push_back(stored);
    return true;
}

int RecordTable::Count() const { return static_cast<int>(m_records.size()); }

StoredRecord RecordTable::Record(int index) const {
    // An index outside the table throws std::out_of_range.
    const HistoryRecord& r = m_records.at(static_cast<std::size_t>(index));
    return {r.date.GetString(),          r.time.GetString(),          r.entryRouteNumber.GetString(),
            r.entryRouteName.GetString(), r.entryGateNumber.GetString(), r.entryGateName.GetString(),
            r.exitRouteNumber.GetString(), r.exitRouteName.GetString(), r.exitGateNumber.GetString(),
            r.exitGateName.GetString(),  r.fee.GetString()};
}

std::string RecordTable::CsvFile() const { return HistoryCsvFile(m_records, Count()); }

std::string StoredRecordsCsvFile(const std::vector<StoredRecord>& records) {
    std::vector<HistoryRecord> kept;
    kept.reserve(records.size());
    for (const StoredRecord& r : records) {
        // Both forms hold the raw date, time and fee; the marks are added only when the line is
        // written.
        HistoryRecord h;
        h.date = r.date.c_str();
        h.time = r.time.c_str();
        h.entryRouteNumber = r.entryRouteNumber.c_str();
        h.entryRouteName = r.entryRouteName.c_str();
        h.entryGateNumber = r.entryGateNumber.c_str();
        h.entryGateName = r.entryGateName.c_str();
        h.exitRouteNumber = r.exitRouteNumber.c_str();
        h.exitRouteName = r.exitRouteName.c_str();
        h.exitGateNumber = r.exitGateNumber.c_str();
        h.exitGateName = r.exitGateName.c_str();
        h.fee = r.fee.c_str();
        kept.push_back(h);
    }
    return HistoryCsvFile(kept, static_cast<int>(kept.size()));
}
