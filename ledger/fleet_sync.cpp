#include "ledger/fleet_sync.h"

#include <cstring>

#include "ledger/fleet_schema.h"
#include "ledger/ledger_file.h"
#include "ledger/pg_connection.h"
#include "ledger/record_columns.h"
#include "ledger/unsent_records.h"

namespace {

// Element types of the server's binary arrays.
constexpr std::uint32_t kInt4 = 23;
constexpr std::uint32_t kText = 25;
constexpr std::uint32_t kBytea = 17;

void PutInt32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

std::uint32_t ElementType(const RecordColumn& column) {
    if (std::strcmp(column.serverType, "integer") == 0) return kInt4;
    if (std::strcmp(column.serverType, "bytea") == 0) return kBytea;
    return kText;
}

// One column of a batch as the server's binary array of its element type:
// the values travel as data, whatever bytes they hold.
std::string ColumnArray(const RecordColumn& column, const std::vector<const LedgerRecord*>& records) {
    const std::uint32_t type = ElementType(column);
    std::string elements;
    bool nulls = false;
    for (const LedgerRecord* record : records) {
        const SqlValue value = column.get(*record);
        if (value.IsNull()) {
            nulls = true;
            PutInt32(elements, 0xFFFFFFFFu);
        } else if (const std::int64_t* number = value.Integer()) {
            PutInt32(elements, 4);
            PutInt32(elements, static_cast<std::uint32_t>(*number));
        } else {
            const std::string& bytes = value.Text() != nullptr ? *value.Text() : *value.BlobBytes();
            PutInt32(elements, static_cast<std::uint32_t>(bytes.size()));
            elements += bytes;
        }
    }
    std::string array;
    PutInt32(array, 1);  // dimensions
    PutInt32(array, nulls ? 1 : 0);
    PutInt32(array, type);
    PutInt32(array, static_cast<std::uint32_t>(records.size()));
    PutInt32(array, 1);  // lower bound
    return array + elements;
}

// One statement for a whole batch: each column an array parameter,
// unnested into rows; a row the server holds already is left as it is.
std::string InsertText() {
    std::string casts;
    std::string arrays;
    for (const RecordColumn& column : RecordColumns()) {
        const std::string name = column.name;
        const std::uint32_t type = ElementType(column);
        const char* arrayType = type == kInt4 ? "integer[]" : type == kBytea ? "bytea[]" : "text[]";
        arrays += (arrays.empty() ? "" : ", ") + std::string("pg_catalog.unnest(CAST(:") + name + " AS " + arrayType + "))";
        casts += (casts.empty() ? "" : ", ") +
                 (type == kText && std::strcmp(column.serverType, "text") != 0
                      ? "CAST(r." + name + " AS " + column.serverType + ")"
                      : "r." + name);
    }
    return "INSERT INTO tollvue.records(" + RecordColumnList() + ") SELECT " + casts + " FROM ROWS FROM (" +
           arrays + ") AS r(" + RecordColumnList() + ") ON CONFLICT DO NOTHING";
}

SqlStatement InsertStatement(const std::vector<const LedgerRecord*>& records) {
    static const std::string text = InsertText();
    SqlStatement statement;
    statement.text = text;
    for (const RecordColumn& column : RecordColumns()) {
        statement.Bind(column.name, SqlValue::Blob(ColumnArray(column, records)));
    }
    return statement;
}

std::string RecordText(const KeptRecord& kept) {
    const LedgerRecord& r = kept.record;
    return IsoDate(r.date) + " " + IsoTime(r.time) + " " + CodeText(r.entry.route) + "-" + CodeText(r.entry.gate) +
           " " + CodeText(r.exit.route) + "-" + CodeText(r.exit.gate) + " (ledger id " + std::to_string(kept.id) + ")";
}

// A refusal that belongs to the values of a record (a data exception or a
// broken rule), not to the connection or the login.
bool RecordsFault(const PgConnection& server) {
    const std::string& state = server.SqlState();
    return server.Fault() == PgFault::Statement && (state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0);
}

class Sync {
public:
    Sync(LedgerFile& ledger, const SyncOptions& options, SyncReport& report)
        : m_ledger(ledger), m_options(options), m_report(report), m_server(options.stop) {}

    void Run(const std::string& setting);

private:
    bool ServerFailed();
    bool SendBatch(const std::vector<UnsentRecord>& batch);
    // Inserts records[begin, end) under a savepoint, halving what the
    // server refuses down to the single records it refuses.
    bool InsertParts(const std::vector<const KeptRecord*>& records, std::size_t begin, std::size_t end,
                     long long& inserted, std::vector<bool>& refused);

    LedgerFile& m_ledger;
    const SyncOptions& m_options;
    SyncReport& m_report;
    PgConnection m_server;
};

bool Sync::ServerFailed() {
    switch (m_server.Fault()) {
    case PgFault::Stopped:
        m_report.outcome = SyncOutcome::Stopped;
        break;
    case PgFault::Statement:
        m_report.outcome = SyncOutcome::ServerRefused;
        break;
    default:
        m_report.outcome = SyncOutcome::ServerFailed;
        break;
    }
    m_report.detail = m_server.Error();
    return false;
}

void Sync::Run(const std::string& setting) {
    PgSetting parsed;
    std::string why;
    if (ParsePgSetting(setting, parsed, why) != PgSettingFault::None) {
        m_report.outcome = SyncOutcome::SettingRefused;
        m_report.detail = why;
        return;
    }
    m_report.server = parsed.display;
    PgSession session;
    session.applicationName = m_options.applicationName;
    if (!m_server.Connect(parsed, session)) {
        ServerFailed();
        return;
    }
    std::string differs;
    if (!fleet_schema::CheckTables(m_server, differs)) {
        ServerFailed();
        return;
    }
    if (!differs.empty()) {
        m_report.outcome = SyncOutcome::TableRefused;
        m_report.detail = m_server.Display() + ": " + differs;
        return;
    }
    PgResult login;
    if (!m_server.Exec("SELECT current_user, (SELECT l.vehicle FROM tollvue.vehicle_logins l"
                       " WHERE l.login = current_user)",
                       &login)) {
        ServerFailed();
        if (m_server.SqlState() == "42501") {
            m_report.outcome = SyncOutcome::NotAVehicle;
            m_report.detail = m_server.Error() + " (a vehicle's login, made by tollvue-ledger fleet add-vehicle, has the rights)";
        }
        return;
    }
    if (login.Rows() != 1 || login.IsNull(0, 1)) {
        m_report.outcome = SyncOutcome::NotAVehicle;
        m_report.detail = m_server.Display() + ": the login " + login.Text(0, 0) +
                          " is no vehicle's (tollvue-ledger fleet add-vehicle makes one)";
        return;
    }
    m_report.vehicle = login.Text(0, 1);
    if (!CountUnsentOfOthers(m_ledger, m_report.vehicle, m_report.otherVehicles)) {
        m_report.outcome = SyncOutcome::LedgerFailed;
        m_report.detail = m_ledger.Failure().detail;
        return;
    }

    std::int64_t after = 0;
    std::vector<UnsentRecord> batch;
    for (;;) {
        if (!ReadUnsent(m_ledger, m_report.vehicle, after, m_options.batch, batch)) {
            m_report.outcome = SyncOutcome::LedgerFailed;
            m_report.detail = m_ledger.Failure().detail;
            return;
        }
        if (batch.empty()) return;
        after = batch.back().kept.id;
        if (!SendBatch(batch)) return;
    }
}

bool Sync::InsertParts(const std::vector<const KeptRecord*>& records, std::size_t begin, std::size_t end,
                       long long& inserted, std::vector<bool>& refused) {
    std::vector<const LedgerRecord*> part;
    for (std::size_t i = begin; i < end; ++i) part.push_back(&records[i]->record);
    PgResult result;
    if (!m_server.Exec("SAVEPOINT part")) return ServerFailed();
    if (m_server.Exec(InsertStatement(part), &result)) {
        inserted += result.Affected();
        return m_server.Exec("RELEASE SAVEPOINT part") || ServerFailed();
    }
    if (!RecordsFault(m_server)) return ServerFailed();
    const std::string reason = m_server.ServerMessage();
    if (!m_server.Exec("ROLLBACK TO SAVEPOINT part") || !m_server.Exec("RELEASE SAVEPOINT part")) return ServerFailed();
    if (end - begin == 1) {
        refused[begin] = true;
        m_report.refused.push_back({records[begin]->id, RecordText(*records[begin]), reason});
        return true;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    return InsertParts(records, begin, middle, inserted, refused) && InsertParts(records, middle, end, inserted, refused);
}

bool Sync::SendBatch(const std::vector<UnsentRecord>& batch) {
    std::vector<const KeptRecord*> records;
    std::vector<const LedgerRecord*> values;
    for (const UnsentRecord& unsent : batch) {
        if (!unsent.readable) {
            m_report.refused.push_back({unsent.kept.id, "ledger id " + std::to_string(unsent.kept.id),
                                        "the ledger file holds no readable record there"});
            continue;
        }
        records.push_back(&unsent.kept);
        values.push_back(&unsent.kept.record);
    }
    if (records.empty()) return true;

    long long inserted = 0;
    std::vector<bool> refused(records.size(), false);
    if (!m_server.Exec("BEGIN")) return ServerFailed();
    PgResult result;
    if (m_server.Exec(InsertStatement(values), &result)) {
        inserted = result.Affected();
    } else {
        if (!RecordsFault(m_server)) return ServerFailed();
        // Some record is refused: the batch again, in parts, to find it.
        if (!m_server.Exec("ROLLBACK") || !m_server.Exec("BEGIN")) return ServerFailed();
        const std::size_t before = m_report.refused.size();
        if (!InsertParts(records, 0, records.size(), inserted, refused)) {
            m_report.refused.resize(before);  // not refused: never tried to the end
            return false;
        }
    }
    if (!m_server.Exec("COMMIT")) return ServerFailed();

    // Only now that the server holds them are they marked sent.
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!refused[i]) ids.push_back(records[i]->id);
    }
    const auto held = static_cast<std::int64_t>(ids.size());
    m_report.sent += inserted;
    m_report.alreadyThere += held - inserted;
    if (!MarkSent(m_ledger, ids)) {
        m_report.unmarked += held;
        m_report.outcome = SyncOutcome::LedgerFailed;
        m_report.detail = m_ledger.Failure().detail;
        return false;
    }
    return true;
}

}  // namespace

SyncReport SyncLedger(LedgerFile& ledger, const std::string& setting, const SyncOptions& options) {
    SyncReport report;
    Sync sync(ledger, options, report);
    sync.Run(setting);
    return report;
}
