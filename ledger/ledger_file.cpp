#include "ledger/ledger_file.h"

#include <cerrno>
#include <set>

#include "ledger/ledger_migration.h"
#include "ledger/ledger_place.h"
#include "ledger/ledger_schema.h"
#include "ledger/record_columns.h"

namespace {

// Another program writing the same file is waited for this long.
constexpr int kBusyMilliseconds = 2000;

}  // namespace

LedgerProblem ProblemOfSqlite(int resultCode) {
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LedgerProblem::Locked;
    case SQLITE_READONLY:
        return LedgerProblem::ReadOnly;
    case SQLITE_CORRUPT:
        return LedgerProblem::Corrupt;
    case SQLITE_FULL:
        return LedgerProblem::DiskFull;
    case SQLITE_CANTOPEN:
        return LedgerProblem::CannotOpen;
    case SQLITE_NOTADB:
        return LedgerProblem::NotLedger;
    default:
        return LedgerProblem::WriteFailed;
    }
}

std::string InsertRecordText(const char* table, bool withId) {
    const std::string t = table;
    const std::string extra = withId ? "id, synced, " : "";
    const std::string extraBinds = withId ? ":id, :synced, " : "";
    return "INSERT INTO " + t + "(" + extra + RecordColumnList() + ") SELECT " + extraBinds + RecordColumnList(":") +
           " WHERE NOT (:barrier AND EXISTS (SELECT 1 FROM " + t +
           " WHERE date = :date AND time = :time AND entry_route = :entry_route AND entry_gate = :entry_gate))"
           " AND NOT EXISTS (SELECT 1 FROM deleted WHERE date = :date AND time = :time"
           " AND entry_route = :entry_route AND entry_gate = :entry_gate"
           " AND (:barrier OR (exit_route = :exit_route AND exit_gate = :exit_gate)))"
           " ON CONFLICT DO NOTHING";
}

LedgerFile::LedgerFile() = default;

LedgerFile::~LedgerFile() { Close(); }

void LedgerFile::Close() {
    m_insert = {};
    m_insertUnreadable = {};
    m_db.reset();
}

bool LedgerFile::Fail(LedgerProblem problem, const std::string& detail) {
    m_failure = {m_path, problem, detail};
    return false;
}

bool LedgerFile::FailWithDatabase(int resultCode) {
    LedgerProblem problem = ProblemOfSqlite(resultCode);
    std::string detail = m_db ? sqlite3_errmsg(m_db.get()) : sqlite3_errstr(resultCode);
    // A full disk (or a file size limit) often comes back as a failed write.
    if (m_db && (resultCode & 0xff) == SQLITE_IOERR) {
        const int error = sqlite3_system_errno(m_db.get());
        if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
            problem = LedgerProblem::DiskFull;
            detail = sqlite3_errstr(SQLITE_FULL);
        }
    }
    return Fail(problem, detail);
}

bool LedgerFile::Exec(const char* statement) {
    const int result = SqliteExec(m_db.get(), statement);
    return result == SQLITE_OK || FailWithDatabase(result);
}

bool LedgerFile::Rollback() {
    const LedgerFailure failure = m_failure;
    if (m_db && !sqlite3_get_autocommit(m_db.get())) SqliteExec(m_db.get(), "ROLLBACK");
    m_failure = failure;
    return false;
}

bool LedgerFile::Open(const std::string& path, Mode mode) {
    Close();
    m_path = path;
    m_failure = {};
    m_merged = 0;
    m_movedUnreadable = 0;
    std::string detail;
    if (const LedgerProblem problem = PrepareLedgerPlace(path, mode == Mode::Keep, detail);
        problem != LedgerProblem::None) {
        return Fail(problem, detail);
    }
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db);
    if (opened != SQLITE_OK) {
        FailWithDatabase(opened);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);

    int version = 0;
    if (!CheckMark(version)) {
        Close();
        return false;
    }
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (readOnly && version < ledger_schema::kVersion) {
        Fail(LedgerProblem::ReadOnly, "made by an older version, and it cannot be brought up to date");
        Close();
        return false;
    }
    if (!readOnly) {
        // WAL: readers (the ledger window) never wait for the writer.
        SqliteStatement journal;
        int result = journal.Prepare(db, "PRAGMA journal_mode=WAL");
        if (result == SQLITE_OK) result = journal.Step();
        if (result != SQLITE_ROW) {
            FailWithDatabase(result);
            Close();
            return false;
        }
        if (journal.Text(0) != "wal") {
            Fail(LedgerProblem::ReadOnly, "cannot use a write-ahead log");
            Close();
            return false;
        }
        journal = {};
        // A committed record survives a power cut, not only a crash.
        if (!Exec("PRAGMA synchronous=FULL") || (version < ledger_schema::kVersion && !Upgrade(version))) {
            Close();
            return false;
        }
    }
    int prepared = m_insert.Prepare(db, InsertRecordText("records", false));
    if (prepared == SQLITE_OK) {
        prepared = m_insertUnreadable.Prepare(
            db,
            "INSERT INTO unreadable(frame, text, reason, read_at, device, vehicle)"
            " VALUES(:frame, :text, :reason, :read_at, :device, :vehicle) ON CONFLICT DO NOTHING");
    }
    if (prepared != SQLITE_OK) {
        FailWithDatabase(prepared);
        Close();
        return false;
    }
    return true;
}

bool LedgerFile::CheckMark(int& version) {
    sqlite3* db = m_db.get();
    SqliteStatement read;
    int result = read.Prepare(db, "SELECT (SELECT application_id FROM pragma_application_id),"
                                  " (SELECT user_version FROM pragma_user_version)");
    if (result == SQLITE_OK) result = read.Step();
    if (result != SQLITE_ROW) return FailWithDatabase(result);
    const std::int64_t application = read.Integer(0);
    version = static_cast<int>(read.Integer(1));
    read = {};

    std::set<std::string> names;
    std::vector<ledger_schema::SchemaObject> found;
    std::vector<std::string> texts;
    SqliteStatement objects;
    result = objects.Prepare(db, "SELECT type, name, sql FROM sqlite_master");
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = objects.Step();
        if (result != SQLITE_ROW) break;
        names.insert(objects.Text(1));
        texts.push_back(objects.Text(0) + '\x1f' + objects.Text(1) + '\x1f' +
                        (objects.Column(2).IsNull() ? std::string("\x1e") : objects.Text(2)));
    }
    if (result != SQLITE_DONE) return FailWithDatabase(result);
    objects = {};

    if (application == ledger_schema::kApplicationId) {
        if (version > ledger_schema::kVersion) return Fail(LedgerProblem::NewerVersion, "schema version " + std::to_string(version));
        if (version < 2 || names.count("records") == 0 || names.count("unreadable") == 0 ||
            names.count("deleted") == 0) {
            return Fail(LedgerProblem::Corrupt, "the ledger's tables are missing");
        }
        // Every column a record needs, so that no statement meets another shape.
        std::set<std::string> columns;
        SqliteStatement info;
        result = info.Prepare(db, "SELECT name FROM pragma_table_info('records')");
        while (result == SQLITE_OK || result == SQLITE_ROW) {
            result = info.Step();
            if (result == SQLITE_ROW) columns.insert(info.Text(0));
        }
        if (result != SQLITE_DONE) return FailWithDatabase(result);
        for (const RecordColumn& column : RecordColumns()) {
            if (columns.count(column.name) == 0) return Fail(LedgerProblem::Corrupt, std::string("no column ") + column.name);
        }
        return true;
    }
    if (application != 0) return Fail(LedgerProblem::NotLedger, "another program's file");
    if (version == 0 && texts.empty()) return true;  // new, or empty
    if (version == 1) {
        // Made before the mark: ours only with version 1's tables exactly.
        std::vector<std::string> expected;
        for (const auto& object : ledger_schema::VersionOneObjects()) {
            expected.push_back(std::string(object.type) + '\x1f' + object.name + '\x1f' +
                               (object.sql == nullptr ? std::string("\x1e") : std::string(object.sql)));
        }
        std::multiset<std::string> have(texts.begin(), texts.end());
        if (have == std::multiset<std::string>(expected.begin(), expected.end())) return true;
    }
    if (version > ledger_schema::kVersion) return Fail(LedgerProblem::NotLedger, "another program's file");
    return Fail(LedgerProblem::NotLedger, "no ledger tables");
}

bool LedgerFile::Upgrade(int fromVersion) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    // Another program may have brought it up to date meanwhile.
    int now = fromVersion;
    {
        SqliteStatement read;
        if (read.Prepare(m_db.get(), "PRAGMA user_version") == SQLITE_OK && read.Step() == SQLITE_ROW) {
            now = static_cast<int>(read.Integer(0));
        }
    }
    const auto& steps = ledger_schema::Steps();
    for (int step = now; step < ledger_schema::kVersion; ++step) {
        const ledger_schema::Step& s = steps[static_cast<std::size_t>(step)];
        for (const char* statement : s.make) {
            if (!Exec(statement)) return Rollback();
        }
        if (s.movesRecords && !MoveVersionOneRecords(*this, m_merged, m_movedUnreadable)) return Rollback();
        for (const char* statement : s.finish) {
            if (!Exec(statement)) return Rollback();
        }
    }
    const std::string mark = "PRAGMA application_id = " + std::to_string(ledger_schema::kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(ledger_schema::kVersion);
    if (!Exec(mark.c_str()) || !Exec("COMMIT")) return Rollback();
    return true;
}

bool LedgerFile::Add(std::span<const LedgerRecord> records, std::vector<bool>* added) {
    if (added != nullptr) added->assign(records.size(), false);
    if (!IsOpen()) {
        return Fail(m_failure.problem == LedgerProblem::None ? LedgerProblem::CannotOpen : m_failure.problem,
                    m_failure.detail);
    }
    if (!Exec("BEGIN IMMEDIATE")) return false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SqlStatement values;
        BindRecord(values, records[i]);
        values.Bind("barrier", std::int64_t{records[i].Barrier() ? 1 : 0});
        m_insert.Reset();
        int result = m_insert.Bind(values);
        if (result == SQLITE_OK) result = m_insert.Step();
        if (result != SQLITE_DONE) {
            FailWithDatabase(result);
            m_insert.Reset();
            if (added != nullptr) added->assign(records.size(), false);
            return Rollback();
        }
        if (added != nullptr) (*added)[i] = sqlite3_changes(m_db.get()) == 1;
    }
    m_insert.Reset();
    if (!Exec("COMMIT")) {
        if (added != nullptr) added->assign(records.size(), false);
        return Rollback();
    }
    return true;
}

bool LedgerFile::AddUnreadable(std::span<const UnreadableRecord> records) {
    if (!IsOpen()) return Fail(LedgerProblem::CannotOpen, m_failure.detail);
    if (!Exec("BEGIN IMMEDIATE")) return false;
    for (const UnreadableRecord& r : records) {
        SqlStatement values;
        values.Bind("frame", r.frame.empty() ? SqlValue() : SqlValue(r.frame));
        values.Bind("text", r.text);
        values.Bind("reason", r.reason);
        values.Bind("read_at", IsoInstant(r.readAt));
        values.Bind("device", r.device);
        values.Bind("vehicle", r.vehicle);
        m_insertUnreadable.Reset();
        int result = m_insertUnreadable.Bind(values);
        if (result == SQLITE_OK) result = m_insertUnreadable.Step();
        if (result != SQLITE_DONE) {
            FailWithDatabase(result);
            m_insertUnreadable.Reset();
            return Rollback();
        }
    }
    m_insertUnreadable.Reset();
    return Exec("COMMIT") || Rollback();
}

int LedgerFile::UnreadableCount() {
    SqliteStatement count;
    if (!IsOpen() || count.Prepare(m_db.get(), "SELECT count(*) FROM unreadable") != SQLITE_OK ||
        count.Step() != SQLITE_ROW) {
        return 0;
    }
    return static_cast<int>(count.Integer(0));
}
