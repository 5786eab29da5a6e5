#include "ledger/unsent_records.h"

#include "ledger/record_columns.h"

bool ReadUnsent(LedgerFile& file, const std::string& vehicle, std::int64_t after, int limit,
                std::vector<UnsentRecord>& records) {
    records.clear();
    SqliteStatement select;
    int result = select.Prepare(file.Handle(), "SELECT id, " + RecordColumnList() +
                                                   " FROM records WHERE synced = 0 AND vehicle = :vehicle"
                                                   " AND id > :after ORDER BY id LIMIT :limit");
    SqlStatement binds;
    binds.Bind("vehicle", vehicle);
    binds.Bind("after", after);
    binds.Bind("limit", std::int64_t{limit});
    if (result == SQLITE_OK) result = select.Bind(binds);
    std::vector<SqlValue> values;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = select.Step();
        if (result != SQLITE_ROW) break;
        UnsentRecord record;
        record.kept.id = select.Integer(0);
        values.clear();
        for (int i = 1; i < select.Columns(); ++i) values.push_back(select.Column(i));
        record.readable = RecordFromValues(values, record.kept.record);
        records.push_back(std::move(record));
    }
    return result == SQLITE_DONE || file.FailWithDatabase(result);
}

bool CountUnsentOfOthers(LedgerFile& file, const std::string& vehicle,
                         std::vector<std::pair<std::string, std::int64_t>>& counts) {
    counts.clear();
    SqliteStatement select;
    int result = select.Prepare(file.Handle(),
                                "SELECT vehicle, count(*) FROM records WHERE synced = 0 AND vehicle <> :vehicle"
                                " GROUP BY vehicle ORDER BY vehicle");
    if (result == SQLITE_OK) result = select.Bind("vehicle", vehicle);
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = select.Step();
        if (result == SQLITE_ROW) counts.emplace_back(select.Text(0), select.Integer(1));
    }
    return result == SQLITE_DONE || file.FailWithDatabase(result);
}

bool MarkSent(LedgerFile& file, const std::string& vehicle, std::int64_t after, std::int64_t last,
              std::span<const std::int64_t> leftOut) {
    std::string list = "[";
    for (const std::int64_t id : leftOut) list.append(list.size() > 1 ? "," : "").append(std::to_string(id));
    list += "]";
    SqliteStatement mark;
    int result = mark.Prepare(file.Handle(),
                              "UPDATE records SET synced = 1 WHERE synced = 0 AND vehicle = :vehicle AND id > :after"
                              " AND id <= :last AND id NOT IN (SELECT value FROM json_each(:left_out))");
    SqlStatement binds;
    binds.Bind("vehicle", vehicle);
    binds.Bind("after", after);
    binds.Bind("last", last);
    binds.Bind("left_out", list);
    if (result == SQLITE_OK) result = mark.Bind(binds);
    if (result == SQLITE_OK) result = mark.Step();
    return result == SQLITE_DONE || file.FailWithDatabase(result);
}
