#include "ledger/mark_sync.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "ledger/fleet_schema.h"
#include "ledger/ledger_file.h"
#include "ledger/pg_array.h"
#include "ledger/pg_connection.h"
#include "ledger/record_columns.h"
#include "ledger/record_marks.h"
#include "ledger/selection_sql.h"
#include "ledger/sync_parts.h"

namespace {

struct MarkColumn {
    const char* name;
    const char* serverType;
    SqlValue (*get)(const RecordMarks&);
};

SqlValue TextOrNull(const std::string& text) { return text.empty() ? SqlValue() : SqlValue(text); }

// The server's mark columns, as a vehicle's login may change them.
const MarkColumn kMarks[] = {
    {"use", "text", [](const RecordMarks& m) { return UseValue(m.use); }},
    {"purpose", "text", [](const RecordMarks& m) { return TextOrNull(m.purpose); }},
    {"note", "text", [](const RecordMarks& m) { return TextOrNull(m.note); }},
    {"hidden", "boolean", [](const RecordMarks& m) { return SqlValue(std::int64_t{m.hidden ? 1 : 0}); }},
    {"marked_at", "timestamp with time zone",
     [](const RecordMarks& m) { return m.markedAt ? SqlValue(IsoInstant(*m.markedAt)) : SqlValue(); }},
};

// Which of the marks' columns a statement carries.
enum class Marks { None, MarkedAt, All };

bool Carries(Marks marks, const MarkColumn& mark) {
    return marks == Marks::All || (marks == Marks::MarkedAt && std::strcmp(mark.name, "marked_at") == 0);
}

const RecordColumn& KeyColumn(const char* name) {
    for (const RecordColumn& column : RecordColumns()) {
        if (std::strcmp(column.name, name) == 0) return column;
    }
    return RecordColumns().front();  // never: the key is made of record columns
}

// The key's columns and the marks' as array parameters, unnested into
// rows numbered from 1.
std::string Rows(Marks marks) {
    std::string arrays;
    std::string names;
    const auto add = [&](const char* name, const char* type) {
        arrays += (arrays.empty() ? "" : ", ") + std::string("pg_catalog.unnest(CAST(:") + name + " AS " + type + "[]))";
        names += std::string(name) + ", ";
    };
    for (const char* key : fleet_schema::KeyColumns()) add(key, KeyColumn(key).serverType);
    for (const MarkColumn& mark : kMarks) {
        if (Carries(marks, mark)) add(mark.name, mark.serverType);
    }
    return "ROWS FROM (" + arrays + ") WITH ORDINALITY AS n(" + names + "i)";
}

std::string SameRecord() {
    std::string same;
    for (const char* key : fleet_schema::KeyColumns()) {
        same += (same.empty() ? "" : " AND ") + std::string("t.") + key + " = n." + key;
    }
    return same;
}

const char kSentAt[] = "COALESCE(n.marked_at, CAST('-infinity' AS timestamp with time zone))";
const char kHeldAt[] = "COALESCE(t.marked_at, CAST('-infinity' AS timestamp with time zone))";

// The batch's rows on the server locked in the key's order, before any
// is changed.
std::string LockText() {
    std::string order;
    for (const char* key : fleet_schema::KeyColumns()) order += (order.empty() ? "" : ", ") + std::string("t.") + key;
    return "SELECT count(*) FROM (SELECT 1 FROM tollvue.records t JOIN " + Rows(Marks::None) + " ON " + SameRecord() +
           " ORDER BY " + order + " FOR UPDATE OF t) locked";
}

// The marks of a batch, taken where they are at least as new as the
// server's: the numbers of the rows taken come back.
std::string UpdateText() {
    std::string set;
    for (const MarkColumn& mark : kMarks) set += (set.empty() ? "" : ", ") + std::string(mark.name) + " = n." + mark.name;
    return "UPDATE tollvue.records t SET " + set + " FROM " + Rows(Marks::All) + " WHERE " + SameRecord() + " AND " +
           kSentAt + " >= " + kHeldAt + " RETURNING n.i";
}

// Of the rows not taken, those the server holds, and whether its marks
// are newer. A statement of its own, after the update: it sees the marks
// of a sync of another PC that the update waited for.
std::string HeldText() {
    return "SELECT n.i, " + std::string(kHeldAt) + " > " + kSentAt + " FROM " + Rows(Marks::MarkedAt) +
           " JOIN tollvue.records t ON " + SameRecord();
}

// What became of one record's marks on the server.
enum class Fate { NotThere, Taken, Older, NotLet };

class MarkSync {
public:
    MarkSync(PgConnection& server, LedgerFile& ledger, int batch, SyncReport& report)
        : m_server(server), m_ledger(ledger), m_batch(batch > 0 ? batch : 1), m_report(report) {}

    void Run();

private:
    bool LedgerFailed() {
        m_report.outcome = SyncOutcome::LedgerFailed;
        m_report.detail = m_ledger.Failure().detail;
        return false;
    }
    // Sends one batch of the vehicle's marks and commits it, then marks
    // sent those the server took or held newer.
    bool Send(std::vector<KeptRecord>& own);
    bool Commit(const std::vector<KeptRecord>& own, std::vector<Fate>& fates, std::vector<bool>& refused);
    bool Part(const std::vector<KeptRecord>& own, std::size_t begin, std::size_t end, std::vector<Fate>& fates);
    static SqlStatement Statement(const std::string& text, const std::vector<const KeptRecord*>& rows, Marks marks);

    PgConnection& m_server;
    LedgerFile& m_ledger;
    const int m_batch;
    SyncReport& m_report;
};

void MarkSync::Run() {
    bool allowed = false;  // looked at before the first marks go
    std::map<std::string, std::int64_t> others;
    std::int64_t after = 0;
    for (;;) {
        std::vector<KeptRecord> own;
        int read = 0;
        const bool ok = EachUnsentMarks(m_ledger, after, [&](const KeptRecord& kept, bool readable) {
            ++read;
            after = kept.id;
            if (!readable) {
                m_report.refusedMarks.push_back({kept.id, "ledger id " + std::to_string(kept.id),
                                                 "the ledger file holds no readable record there"});
            } else if (kept.record.vehicle != m_report.vehicle) {
                ++others[kept.record.vehicle];
            } else {
                own.push_back(kept);
            }
            return read < m_batch;
        });
        if (!ok) {
            LedgerFailed();
            return;
        }
        if (!own.empty() && !allowed) {
            std::string differs;
            if (!fleet_schema::CheckMarkRights(m_server, differs)) {
                ServerFailedReport(m_server, m_report);
                return;
            }
            if (!differs.empty()) {
                m_report.marksNotAllowed = m_server.Display() + ": " + differs;
                return;
            }
            allowed = true;
        }
        if (!own.empty() && !Send(own)) return;
        if (read < m_batch) break;
    }
    m_report.otherVehicleMarks.assign(others.begin(), others.end());
}

SqlStatement MarkSync::Statement(const std::string& text, const std::vector<const KeptRecord*>& rows, Marks marks) {
    SqlStatement statement;
    statement.text = text;
    std::vector<SqlValue> values;
    std::string array;
    for (const char* key : fleet_schema::KeyColumns()) {
        const RecordColumn& column = KeyColumn(key);
        values.clear();
        for (const KeptRecord* kept : rows) values.push_back(column.get(kept->record));
        PgBinaryArray(column.serverType, values, array);
        statement.Bind(key, SqlValue::Blob(array));
    }
    for (const MarkColumn& mark : kMarks) {
        if (!Carries(marks, mark)) continue;
        values.clear();
        for (const KeptRecord* kept : rows) values.push_back(mark.get(kept->marks));
        PgBinaryArray(mark.serverType, values, array);
        statement.Bind(mark.name, SqlValue::Blob(array));
    }
    return statement;
}

bool MarkSync::Part(const std::vector<KeptRecord>& own, std::size_t begin, std::size_t end, std::vector<Fate>& fates) {
    static const std::string lock = LockText();
    static const std::string update = UpdateText();
    static const std::string held = HeldText();
    // The row numbered n (from 1) of rows, as an index into own.
    const auto index = [&](const std::vector<std::size_t>& rows, const std::string& n) -> std::optional<std::size_t> {
        const long long number = std::atoll(n.c_str());
        if (number < 1 || static_cast<std::size_t>(number) > rows.size()) return std::nullopt;  // never
        return rows[static_cast<std::size_t>(number) - 1];
    };
    std::vector<std::size_t> rows;
    std::vector<const KeptRecord*> sent;
    for (std::size_t i = begin; i < end; ++i) {
        rows.push_back(i);
        sent.push_back(&own[i]);
    }
    PgResult taken;
    if (!m_server.Exec(Statement(lock, sent, Marks::None)) || !m_server.Exec(Statement(update, sent, Marks::All), &taken)) {
        return false;
    }
    for (int r = 0; r < taken.Rows(); ++r) {
        if (const auto i = index(rows, taken.Text(r, 0))) fates[*i] = Fate::Taken;
    }
    std::vector<std::size_t> rest;
    sent.clear();
    for (const std::size_t i : rows) {
        if (fates[i] == Fate::Taken) continue;
        rest.push_back(i);
        sent.push_back(&own[i]);
    }
    if (rest.empty()) return true;
    PgResult found;
    if (!m_server.Exec(Statement(held, sent, Marks::MarkedAt), &found)) return false;
    for (int r = 0; r < found.Rows(); ++r) {
        if (const auto i = index(rest, found.Text(r, 0))) fates[*i] = found.Text(r, 1) == "t" ? Fate::Older : Fate::NotLet;
    }
    return true;
}

bool MarkSync::Commit(const std::vector<KeptRecord>& own, std::vector<Fate>& fates, std::vector<bool>& refused) {
    if (!m_server.Exec("BEGIN")) return ServerFailedReport(m_server, m_report);
    const auto send = [&](std::size_t begin, std::size_t end) { return Part(own, begin, end, fates); };
    const auto refuse = [&](std::size_t i, const std::string& reason) {
        refused[i] = true;
        m_report.refusedMarks.push_back({own[i].id, RecordText(own[i]), reason});
    };
    return SendInParts(m_server, own.size(), send, refuse, m_report) &&
           (m_server.Exec("COMMIT") || ServerFailedReport(m_server, m_report));
}

bool MarkSync::Send(std::vector<KeptRecord>& own) {
    std::sort(own.begin(), own.end(), [](const KeptRecord& a, const KeptRecord& b) { return KeyBefore(a.record, b.record); });
    std::vector<Fate> fates(own.size(), Fate::NotThere);
    std::vector<bool> refused(own.size(), false);
    const std::size_t before = m_report.refusedMarks.size();
    if (!Commit(own, fates, refused)) {
        m_report.refusedMarks.resize(before);  // not refused: never tried to the end
        return false;
    }

    std::vector<SentMarks> sent;
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (refused[i]) continue;
        switch (fates[i]) {
        case Fate::Taken:
            ++m_report.marksSent;
            sent.push_back({own[i].id, own[i].marks});
            break;
        case Fate::Older:
            ++m_report.marksOlder;
            sent.push_back({own[i].id, own[i].marks});
            break;
        case Fate::NotThere:
            ++m_report.marksWaiting;
            break;
        case Fate::NotLet:
            m_report.refusedMarks.push_back({own[i].id, RecordText(own[i]), "the server did not let this login change them"});
            break;
        }
    }
    return MarksSent(m_ledger, sent) || LedgerFailed();
}

}  // namespace

void SyncMarks(PgConnection& server, LedgerFile& ledger, int batch, SyncReport& report) {
    MarkSync(server, ledger, batch, report).Run();
}
