#include "ledger/record_columns.h"

#include <array>

namespace {

SqlValue Text(const std::string& text) { return text; }
SqlValue Text(const std::optional<std::string>& text) { return text ? SqlValue(*text) : SqlValue(); }

const std::string* AsText(const SqlValue& value) { return value.Text(); }

bool SetText(std::string& out, const SqlValue& value) {
    const std::string* text = AsText(value);
    if (text != nullptr) out = *text;
    return text != nullptr;
}

bool SetName(std::optional<std::string>& out, const SqlValue& value) {
    if (value.IsNull()) {
        out.reset();
        return true;
    }
    const std::string* text = AsText(value);
    if (text != nullptr) out = *text;
    return text != nullptr;
}

bool SetCode(int& out, const SqlValue& value) {
    const std::int64_t* number = value.Integer();
    if (number == nullptr || *number < 0 || *number > 999) return false;
    out = static_cast<int>(*number);
    return true;
}

bool SetInstant(std::chrono::sys_seconds& out, const SqlValue& value) {
    const std::string* text = AsText(value);
    const auto instant = text != nullptr ? ParseIsoInstant(*text) : std::nullopt;
    if (instant) out = *instant;
    return instant.has_value();
}

const std::array<RecordColumn, 15> kColumns = {{
    {"date", "date", false, [](const LedgerRecord& r) { return Text(IsoDate(r.date)); },
     [](LedgerRecord& r, const SqlValue& v) {
         const std::string* text = AsText(v);
         const auto date = text != nullptr ? ParseIsoDate(*text) : std::nullopt;
         if (date) r.date = *date;
         return date.has_value();
     }},
    {"time", "time without time zone", false, [](const LedgerRecord& r) { return Text(IsoTime(r.time)); },
     [](LedgerRecord& r, const SqlValue& v) {
         const std::string* text = AsText(v);
         const auto time = text != nullptr ? ParseIsoTime(*text) : std::nullopt;
         if (time) r.time = *time;
         return time.has_value();
     }},
    {"entry_route", "integer", false, [](const LedgerRecord& r) { return SqlValue(std::int64_t{r.entry.route}); },
     [](LedgerRecord& r, const SqlValue& v) { return SetCode(r.entry.route, v); }},
    {"entry_gate", "integer", false, [](const LedgerRecord& r) { return SqlValue(std::int64_t{r.entry.gate}); },
     [](LedgerRecord& r, const SqlValue& v) { return SetCode(r.entry.gate, v); }},
    {"exit_route", "integer", false, [](const LedgerRecord& r) { return SqlValue(std::int64_t{r.exit.route}); },
     [](LedgerRecord& r, const SqlValue& v) { return SetCode(r.exit.route, v); }},
    {"exit_gate", "integer", false, [](const LedgerRecord& r) { return SqlValue(std::int64_t{r.exit.gate}); },
     [](LedgerRecord& r, const SqlValue& v) { return SetCode(r.exit.gate, v); }},
    {"fee", "integer", false, [](const LedgerRecord& r) { return SqlValue(r.fee); },
     [](LedgerRecord& r, const SqlValue& v) {
         const std::int64_t* fee = v.Integer();
         if (fee != nullptr) r.fee = *fee;
         return fee != nullptr && *fee >= 0 && *fee <= 65535;
     }},
    {"entry_route_name", "text", true, [](const LedgerRecord& r) { return Text(r.entryName.route); },
     [](LedgerRecord& r, const SqlValue& v) { return SetName(r.entryName.route, v); }},
    {"entry_gate_name", "text", true, [](const LedgerRecord& r) { return Text(r.entryName.gate); },
     [](LedgerRecord& r, const SqlValue& v) { return SetName(r.entryName.gate, v); }},
    {"exit_route_name", "text", true, [](const LedgerRecord& r) { return Text(r.exitName.route); },
     [](LedgerRecord& r, const SqlValue& v) { return SetName(r.exitName.route, v); }},
    {"exit_gate_name", "text", true, [](const LedgerRecord& r) { return Text(r.exitName.gate); },
     [](LedgerRecord& r, const SqlValue& v) { return SetName(r.exitName.gate, v); }},
    {"frame", "bytea", true,
     [](const LedgerRecord& r) { return r.frame.empty() ? SqlValue() : SqlValue(r.frame); },
     [](LedgerRecord& r, const SqlValue& v) {
         if (v.IsNull()) {
             r.frame.clear();
             return true;
         }
         const std::string* blob = v.BlobBytes();
         if (blob != nullptr) r.frame.assign(blob->begin(), blob->end());
         return blob != nullptr && blob->size() == kRecordBytes;
     }},
    {"read_at", "timestamp with time zone", false, [](const LedgerRecord& r) { return Text(IsoInstant(r.readAt)); },
     [](LedgerRecord& r, const SqlValue& v) { return SetInstant(r.readAt, v); }},
    {"device", "text", false, [](const LedgerRecord& r) { return Text(r.device); },
     [](LedgerRecord& r, const SqlValue& v) { return SetText(r.device, v); }},
    {"vehicle", "text", false, [](const LedgerRecord& r) { return Text(r.vehicle); },
     [](LedgerRecord& r, const SqlValue& v) { return SetText(r.vehicle, v); }},
}};

}  // namespace

std::span<const RecordColumn> RecordColumns() { return kColumns; }

std::string RecordColumnList(const char* prefix) {
    std::string list;
    for (const RecordColumn& column : kColumns) {
        if (!list.empty()) list += ", ";
        list += prefix;
        list += column.name;
    }
    return list;
}

void BindRecord(SqlStatement& statement, const LedgerRecord& record) {
    for (const RecordColumn& column : kColumns) statement.Bind(column.name, column.get(record));
}

bool RecordFromValues(std::span<const SqlValue> values, LedgerRecord& record) {
    if (values.size() != kColumns.size()) return false;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (!kColumns[i].set(record, values[i])) return false;
    }
    return true;
}
