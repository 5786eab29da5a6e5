#include "ledger/ledger_migration.h"

#include <string>

#include "ledger/ledger_file.h"
#include "ledger/record_columns.h"

namespace {

enum VersionOneColumn {
    kId, kVehicle, kDate, kTime, kEntryRoute, kEntryGate, kExitRoute, kExitGate, kFee,
    kEntryRouteName, kEntryGateName, kExitRouteName, kExitGateName, kFrame, kReadAt, kDevice, kSynced,
};

const char kSelect[] =
    "SELECT id, vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee,"
    " entry_route_name, entry_gate_name, exit_route_name, exit_gate_name, frame, read_at, device, synced"
    " FROM records ORDER BY id";

// Version 1 kept a code as the decoder printed it, "%03x".
std::optional<int> Code(const std::string& text) {
    if (text.size() != 3) return std::nullopt;
    int value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

std::optional<std::string> Name(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// The reason a row is no record, or null.
const char* ReadRow(const SqliteStatement& row, LedgerRecord& r) {
    const auto date = ParseIsoDate(row.Text(kDate));
    if (!date || CheckDate(static_cast<int>(date->year()), static_cast<int>(static_cast<unsigned>(date->month())),
                           static_cast<int>(static_cast<unsigned>(date->day()))) != RecordFault::None) {
        return "date";
    }
    const auto time = ParseIsoTime(row.Text(kTime));
    if (!time) return "time";
    const auto entryRoute = Code(row.Text(kEntryRoute));
    const auto entryGate = Code(row.Text(kEntryGate));
    const bool barrier = row.Text(kExitRoute).empty() && row.Text(kExitGate).empty();
    const auto exitRoute = barrier ? entryRoute : Code(row.Text(kExitRoute));
    const auto exitGate = barrier ? entryGate : Code(row.Text(kExitGate));
    if (!entryRoute || !entryGate || !exitRoute || !exitGate) return "code";
    const std::int64_t fee = row.Integer(kFee);
    if (fee < 0 || fee > 65535) return "fee";
    const auto readAt = ParseIsoInstant(row.Text(kReadAt));
    r = {};
    r.date = *date;
    r.time = *time;
    r.entry = {*entryRoute, *entryGate};
    r.exit = {*exitRoute, *exitGate};
    r.fee = fee;
    r.entryName = {Name(row.Text(kEntryRouteName)), Name(row.Text(kEntryGateName))};
    if (!r.Barrier()) r.exitName = {Name(row.Text(kExitRouteName)), Name(row.Text(kExitGateName))};
    const SqlValue frame = row.Column(kFrame);
    if (const std::string* bytes = frame.BlobBytes(); bytes != nullptr && bytes->size() == kRecordBytes) {
        r.frame.assign(bytes->begin(), bytes->end());
    }
    if (readAt) r.readAt = *readAt;
    r.device = row.Text(kDevice);
    r.vehicle = row.Text(kVehicle);
    return nullptr;
}

std::string RowText(const SqliteStatement& row) {
    std::string text = row.Text(kDate) + " " + row.Text(kTime) + " " + row.Text(kEntryRoute) + "-" +
                       row.Text(kEntryGate);
    if (!row.Text(kExitRoute).empty()) text.append(" ").append(row.Text(kExitRoute)).append("-").append(row.Text(kExitGate));
    return text.append(" ").append(std::to_string(row.Integer(kFee)));
}

}  // namespace

bool MoveVersionOneRecords(LedgerFile& file, int& merged, int& unreadable) {
    sqlite3* db = file.Handle();
    SqliteStatement select;
    SqliteStatement insert;
    SqliteStatement keepUnreadable;
    int result = select.Prepare(db, kSelect);
    if (result == SQLITE_OK) result = insert.Prepare(db, InsertRecordText("records_v2", true));
    if (result == SQLITE_OK) {
        result = keepUnreadable.Prepare(db,
                                        "INSERT INTO unreadable(frame, text, reason, read_at, device, vehicle)"
                                        " VALUES(:frame, :text, :reason, :read_at, :device, :vehicle)"
                                        " ON CONFLICT DO NOTHING");
    }
    if (result != SQLITE_OK) return file.FailWithDatabase(result);
    for (;;) {
        result = select.Step();
        if (result == SQLITE_DONE) return true;
        if (result != SQLITE_ROW) return file.FailWithDatabase(result);
        LedgerRecord record;
        SqlStatement values;
        if (const char* reason = ReadRow(select, record); reason != nullptr) {
            const SqlValue frame = select.Column(kFrame);
            values.Bind("frame", frame.BlobBytes() != nullptr ? frame : SqlValue());
            values.Bind("text", RowText(select));
            values.Bind("reason", std::string(reason));
            values.Bind("read_at", select.Text(kReadAt));
            values.Bind("device", select.Text(kDevice));
            values.Bind("vehicle", select.Text(kVehicle));
            keepUnreadable.Reset();
            result = keepUnreadable.Bind(values);
            if (result == SQLITE_OK) result = keepUnreadable.Step();
            if (result != SQLITE_DONE) return file.FailWithDatabase(result);
            ++unreadable;
            continue;
        }
        BindRecord(values, record);
        values.Bind("barrier", std::int64_t{record.Barrier() ? 1 : 0});
        values.Bind("id", select.Integer(kId));
        values.Bind("synced", select.Integer(kSynced));
        insert.Reset();
        result = insert.Bind(values);
        if (result == SQLITE_OK) result = insert.Step();
        if (result != SQLITE_DONE) return file.FailWithDatabase(result);
        if (sqlite3_changes(db) == 0) ++merged;
    }
}
