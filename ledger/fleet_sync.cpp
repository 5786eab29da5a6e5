#include "ledger/fleet_sync.h"

#include <algorithm>
#include <cstring>

#include "ledger/fleet_schema.h"
#include "ledger/ledger_file.h"
#include "ledger/mark_sync.h"
#include "ledger/pg_array.h"
#include "ledger/pg_connection.h"
#include "ledger/record_columns.h"
#include "ledger/sync_parts.h"
#include "ledger/unsent_records.h"

namespace {

// One column of a batch as one binary array parameter; false for a value
// the column cannot hold (never for a record read as one).
bool ColumnArray(const RecordColumn& column, const std::vector<const LedgerRecord*>& records, std::string& array) {
    std::vector<SqlValue> values;
    values.reserve(records.size());
    for (const LedgerRecord* record : records) values.push_back(column.get(*record));
    return PgBinaryArray(column.serverType, values, array);
}

// One statement for a whole batch: each column an array parameter,
// unnested into rows. Guarded, it adds only the rows the server does not
// hold (cheaper than ON CONFLICT's speculative insert, but a row another
// sync of the same vehicle adds meanwhile breaks the key: that batch is
// then sent again unguarded, where such a row is left as it is).
std::string InsertText(bool guarded) {
    std::string arrays;
    for (const RecordColumn& column : RecordColumns()) {
        arrays += (arrays.empty() ? "" : ", ") + std::string("pg_catalog.unnest(CAST(:") + column.name + " AS " +
                  column.serverType + "[]))";
    }
    const std::string rows = "SELECT * FROM ROWS FROM (" + arrays + ") AS n(" + RecordColumnList() + ")";
    const std::string insert = "INSERT INTO tollvue.records(" + RecordColumnList() + ") ";
    if (!guarded) return insert + rows + " ON CONFLICT DO NOTHING";
    std::string same;
    for (const char* key : fleet_schema::KeyColumns()) {
        same += (same.empty() ? "" : " AND ") + std::string("t.") + key + " = n." + key;
    }
    // A probe of the key's index for each row, whatever the planner knows
    // of the table (a join could read all of it for every batch).
    return insert + rows + " WHERE (SELECT 1 FROM tollvue.records t WHERE " + same + " LIMIT 1) IS NULL";
}

SqlStatement InsertStatement(const std::vector<const LedgerRecord*>& records, bool guarded) {
    static const std::string texts[2] = {InsertText(false), InsertText(true)};
    SqlStatement statement;
    statement.text = texts[guarded ? 1 : 0];
    for (const RecordColumn& column : RecordColumns()) {
        std::string array;
        ColumnArray(column, records, array);
        statement.Bind(column.name, SqlValue::Blob(std::move(array)));
    }
    return statement;
}

// A batch read from the file, with what the server is sent of it.
struct Batch {
    std::vector<UnsentRecord> rows;
    std::int64_t after = 0;  // the id the batch was read after
    std::vector<const KeptRecord*> records;  // the readable ones
    std::vector<std::int64_t> leftOut;       // unreadable or refused: never marked
    SqlStatement insert;

    void Prepare(std::int64_t from, SyncReport& report) {
        after = from;
        records.clear();
        leftOut.clear();
        std::vector<const LedgerRecord*> values;
        for (const UnsentRecord& unsent : rows) {
            if (!unsent.readable) {
                report.refused.push_back({unsent.kept.id, "ledger id " + std::to_string(unsent.kept.id),
                                          "the ledger file holds no readable record there"});
                leftOut.push_back(unsent.kept.id);
                continue;
            }
            records.push_back(&unsent.kept);
        }
        std::sort(records.begin(), records.end(),
                  [](const KeptRecord* a, const KeptRecord* b) { return KeyBefore(a->record, b->record); });
        for (const KeptRecord* kept : records) values.push_back(&kept->record);
        insert = records.empty() ? SqlStatement{} : InsertStatement(values, true);
    }
    std::int64_t Last() const { return rows.empty() ? after : rows.back().kept.id; }
};

class Sync {
public:
    Sync(LedgerFile& ledger, const SyncOptions& options, SyncReport& report)
        : m_ledger(ledger), m_options(options), m_report(report), m_server(options.stop) {}

    void Run(const std::string& setting);

private:
    bool ServerFailed();
    bool LedgerFailed();
    bool Read(std::int64_t after, Batch& batch);
    // Sends a batch and commits it. While the server inserts, the batch
    // before (committed) is marked sent and the next one is read.
    bool Send(Batch& batch, Batch* committed, Batch& next);
    bool Mark(Batch& batch);
    // Inserts the records in parts, halving what the server refuses down
    // to the single records it refuses.
    bool InsertParts(const std::vector<const KeptRecord*>& records, long long& inserted, std::vector<bool>& refused);

    LedgerFile& m_ledger;
    const SyncOptions& m_options;
    SyncReport& m_report;
    PgConnection m_server;
};

bool Sync::ServerFailed() { return ServerFailedReport(m_server, m_report); }

bool Sync::LedgerFailed() {
    m_report.outcome = SyncOutcome::LedgerFailed;
    m_report.detail = m_ledger.Failure().detail;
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
        LedgerFailed();
        return;
    }

    Batch batches[2];
    Batch* current = &batches[0];
    Batch* next = &batches[1];
    Batch* committed = nullptr;
    if (!Read(0, *current)) return;
    while (!current->rows.empty()) {
        if (!Send(*current, committed, *next)) {
            // A batch committed before is marked still, if it is not yet.
            if (committed != nullptr && m_report.outcome != SyncOutcome::LedgerFailed) Mark(*committed);
            return;
        }
        committed = current;
        std::swap(current, next);
    }
    if (committed != nullptr && !Mark(*committed)) return;
    // After the records, so that the marks of those just sent find them.
    SyncMarks(m_server, m_ledger, m_options.batch, m_report);
}

bool Sync::Read(std::int64_t after, Batch& batch) {
    if (!ReadUnsent(m_ledger, m_report.vehicle, after, m_options.batch, batch.rows)) return LedgerFailed();
    batch.Prepare(after, m_report);
    return true;
}

bool Sync::Mark(Batch& batch) {
    if (batch.rows.empty()) return true;
    const bool marked = MarkSent(m_ledger, m_report.vehicle, batch.after, batch.Last(), batch.leftOut);
    // What the server holds of it, now told as not marked.
    if (!marked) m_report.unmarked += static_cast<std::int64_t>(batch.rows.size() - batch.leftOut.size());
    batch.rows.clear();
    return marked || LedgerFailed();
}

bool Sync::InsertParts(const std::vector<const KeptRecord*>& records, long long& inserted,
                       std::vector<bool>& refused) {
    const auto send = [&](std::size_t begin, std::size_t end) {
        std::vector<const LedgerRecord*> part;
        for (std::size_t i = begin; i < end; ++i) part.push_back(&records[i]->record);
        PgResult result;
        if (!m_server.Exec(InsertStatement(part, false), &result)) return false;
        inserted += result.Affected();
        return true;
    };
    const auto refuse = [&](std::size_t i, const std::string& reason) {
        refused[i] = true;
        m_report.refused.push_back({records[i]->id, RecordText(*records[i]), reason});
    };
    return SendInParts(m_server, records.size(), send, refuse, m_report);
}

bool Sync::Send(Batch& batch, Batch* committed, Batch& next) {
    const std::vector<const KeptRecord*>& records = batch.records;
    long long inserted = 0;
    std::vector<bool> refused(records.size(), false);
    if (!records.empty()) {
        if (!m_server.Exec("BEGIN") || !m_server.Start(batch.insert)) return ServerFailed();
    }
    // The file's work while the server does its own: the batch before is
    // marked, then the next is read (into the batch just marked). On a
    // failure here the connection's end rolls this batch back.
    if (committed != nullptr && !Mark(*committed)) return false;
    if (!Read(batch.Last(), next)) return false;
    if (records.empty()) return true;

    PgResult result;
    if (m_server.Finish(&result)) {
        inserted = result.Affected();
    } else if (m_server.Fault() == PgFault::Statement && m_server.SqlState() == "23505") {
        // Another sync of this vehicle added some of them meanwhile.
        std::vector<const LedgerRecord*> values;
        for (const KeptRecord* kept : records) values.push_back(&kept->record);
        if (!m_server.Exec("ROLLBACK") || !m_server.Exec("BEGIN") ||
            !m_server.Exec(InsertStatement(values, false), &result)) {
            if (!ValuesFault(m_server)) return ServerFailed();
        } else {
            inserted = result.Affected();
        }
    } else if (!ValuesFault(m_server)) {
        return ServerFailed();
    }
    if (ValuesFault(m_server)) {
        // Some record is refused: the batch again, in parts, to find it.
        if (!m_server.Exec("ROLLBACK") || !m_server.Exec("BEGIN")) return ServerFailed();
        const std::size_t before = m_report.refused.size();
        inserted = 0;
        if (!InsertParts(records, inserted, refused)) {
            m_report.refused.resize(before);  // not refused: never tried to the end
            return false;
        }
    }
    if (!m_server.Exec("COMMIT")) return ServerFailed();

    // Marked sent once the server holds them: while the next batch is sent.
    std::int64_t held = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (refused[i]) {
            batch.leftOut.push_back(records[i]->id);
        } else {
            ++held;
        }
    }
    m_report.sent += inserted;
    m_report.alreadyThere += held - inserted;
    return true;
}

}  // namespace

SyncReport SyncLedger(LedgerFile& ledger, const std::string& setting, const SyncOptions& options) {
    SyncReport report;
    Sync sync(ledger, options, report);
    sync.Run(setting);
    return report;
}
