// The history table for a front end without the window: the same duplicate
// rule, names and saved file as the window's list, in plain C++. Texts are
// code page 932 bytes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class RouteGateNames;
struct HistoryRecord;

// A kept record's eleven texts. The date is 8 digits and the time 6, as
// decoded; the exit fields are empty when the entry equals the exit.
struct StoredRecord {
    std::string date;
    std::string time;
    std::string entryRouteNumber;
    std::string entryRouteName;
    std::string entryGateNumber;
    std::string entryGateName;
    std::string exitRouteNumber;
    std::string exitRouteName;
    std::string exitGateNumber;
    std::string exitGateName;
    std::string fee;
};

// The bytes that Save writes for these records, in this order, for a front
// end that keeps records elsewhere (the ledger). Names as in the list: code
// page 932, and empty exit fields when the entry equals the exit.
std::string StoredRecordsCsvFile(const std::vector<StoredRecord>& records);

class RecordTable {
public:
    // Names come from names, which must outlive the table.
    explicit RecordTable(const RouteGateNames& names);
    ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // Decodes a 30-byte history frame and keeps it, named, unless the table
    // holds it already; true when it was new.
    bool AddHistoryFrame(const unsigned char* frame);

    int Count() const;
    StoredRecord Record(int index) const;
    // The bytes that Save writes for these records.
    std::string CsvFile() const;

private:
    const RouteGateNames& m_names;
    std::vector<HistoryRecord> m_records;
    // The records by date, time and entry, which the duplicate rule needs
    // alike: a frame is checked against those few, not the whole table.
    std::unordered_multimap<std::string, int> m_byEntry;
};
