#include "ledger/ledger_schema.h"

namespace ledger_schema {

const std::vector<std::vector<const char*>>& Steps() {
    static const std::vector<std::vector<const char*>> steps = {
        // 1: the records, one per vehicle and trip as the duplicate rule sees it.
        {
            "CREATE TABLE records("
            " id INTEGER PRIMARY KEY,"
            " vehicle TEXT NOT NULL DEFAULT '',"
            " date TEXT NOT NULL,"
            " time TEXT NOT NULL,"
            " entry_route TEXT NOT NULL,"
            " entry_gate TEXT NOT NULL,"
            " exit_route TEXT NOT NULL,"
            " exit_gate TEXT NOT NULL,"
            " fee INTEGER NOT NULL,"
            " entry_route_name TEXT NOT NULL DEFAULT '',"
            " entry_gate_name TEXT NOT NULL DEFAULT '',"
            " exit_route_name TEXT NOT NULL DEFAULT '',"
            " exit_gate_name TEXT NOT NULL DEFAULT '',"
            " frame BLOB,"
            " read_at TEXT NOT NULL,"
            " device TEXT NOT NULL DEFAULT '',"
            " synced INTEGER NOT NULL DEFAULT 0,"
            " UNIQUE(vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate))",
            "CREATE INDEX records_date ON records(date)",
        },
    };
    return steps;
}

// Only a record the file holds already is passed over; OR IGNORE would
// also drop a record that breaks a NOT NULL rule, without a word.
const char kInsertRecord[] =
    "INSERT INTO records(vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee,"
    " entry_route_name, entry_gate_name, exit_route_name, exit_gate_name, frame, read_at, device)"
    " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING";

}  // namespace ledger_schema
