#include "ledger/ledger_schema.h"

namespace ledger_schema {

namespace {

// Version 1's table, as its files hold it to the byte.
const char kVersionOneRecords[] =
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
    " UNIQUE(vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate))";
const char kVersionOneDateIndex[] = "CREATE INDEX records_date ON records(date)";

}  // namespace

const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        // 1: one record per vehicle and trip, codes and dates as text.
        {{kVersionOneRecords, kVersionOneDateIndex}, false, {}},
        // 2: one record per trip, whatever vehicle it was read under (the
        // window's duplicate rule); codes as numbers, absent names as NULL,
        // the exit of a barrier gate as its entry; the driver's marks;
        // unreadable frames apart.
        {{
             "CREATE TABLE records_v2("
             " id INTEGER PRIMARY KEY,"
             " date TEXT NOT NULL,"
             " time TEXT NOT NULL,"
             " entry_route INTEGER NOT NULL,"
             " entry_gate INTEGER NOT NULL,"
             " exit_route INTEGER NOT NULL,"
             " exit_gate INTEGER NOT NULL,"
             " fee INTEGER NOT NULL,"
             " entry_route_name TEXT,"
             " entry_gate_name TEXT,"
             " exit_route_name TEXT,"
             " exit_gate_name TEXT,"
             " frame BLOB,"
             " read_at TEXT NOT NULL,"
             " device TEXT NOT NULL,"
             " vehicle TEXT NOT NULL,"
             " synced INTEGER NOT NULL DEFAULT 0,"
             // What the driver says of a trip: business or private, why, a
             // note, hidden from lists and totals; when that last changed.
             " use TEXT CHECK(use IN ('business', 'private')),"
             " purpose TEXT,"
             " note TEXT,"
             " hidden INTEGER NOT NULL DEFAULT 0,"
             " marked_at TEXT,"
             // 0 once a mark changed, until the fleet server has it.
             " marks_synced INTEGER NOT NULL DEFAULT 1,"
             " UNIQUE(date, time, entry_route, entry_gate, exit_route, exit_gate))",
             // The trips the driver deleted: read again from the card, or
             // imported again, they stay deleted.
             "CREATE TABLE deleted("
             " date TEXT NOT NULL,"
             " time TEXT NOT NULL,"
             " entry_route INTEGER NOT NULL,"
             " entry_gate INTEGER NOT NULL,"
             " exit_route INTEGER NOT NULL,"
             " exit_gate INTEGER NOT NULL,"
             " deleted_at TEXT NOT NULL,"
             " UNIQUE(date, time, entry_route, entry_gate, exit_route, exit_gate))",
             "CREATE TABLE unreadable("
             " id INTEGER PRIMARY KEY,"
             " frame BLOB UNIQUE,"
             " text TEXT NOT NULL,"
             " reason TEXT NOT NULL,"
             " read_at TEXT NOT NULL,"
             " device TEXT NOT NULL,"
             " vehicle TEXT NOT NULL)",
         },
         true,
         {
             "DROP TABLE records",
             "ALTER TABLE records_v2 RENAME TO records",
             "CREATE INDEX records_unsent ON records(id) WHERE synced = 0",
             "CREATE TRIGGER records_deleted AFTER DELETE ON records BEGIN"
             " INSERT OR IGNORE INTO deleted VALUES(old.date, old.time, old.entry_route, old.entry_gate,"
             " old.exit_route, old.exit_gate, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'));"
             " END",
         }},
    };
    return steps;
}

const std::vector<SchemaObject>& VersionOneObjects() {
    static const std::vector<SchemaObject> objects = {
        {"table", "records", kVersionOneRecords},
        {"index", "records_date", kVersionOneDateIndex},
        {"index", "sqlite_autoindex_records_1", nullptr},
    };
    return objects;
}

}  // namespace ledger_schema
