#include "ledger/record_marks.h"

#include "ledger/ledger_file.h"
#include "ledger/record_columns.h"
#include "ledger/selection_sql.h"

namespace {

// The SET and the "differs" test of a change, with its binds.
void AppendChange(SqlStatement& statement, const MarkChange& change, std::chrono::sys_seconds now) {
    std::string set;
    std::string differs;
    const auto column = [&](const char* name, SqlValue value) {
        const std::string n = name;
        set += n + " = :new_" + n + ", ";
        differs += std::string(differs.empty() ? "" : " OR ") + n + " IS NOT :new_" + n;
        statement.Bind("new_" + n, std::move(value));
    };
    const auto text = [](const std::string& value) { return value.empty() ? SqlValue() : SqlValue(value); };
    if (change.use) column("use", UseValue(*change.use));
    if (change.purpose) column("purpose", text(*change.purpose));
    if (change.note) column("note", text(*change.note));
    if (change.hidden) column("hidden", SqlValue(std::int64_t{*change.hidden ? 1 : 0}));
    statement.text = "UPDATE records SET " + set + "marked_at = :marked_at, marks_synced = 0 WHERE (" + differs + ")";
    statement.Bind("marked_at", IsoInstant(now));
}

bool Run(LedgerFile& file, const SqlStatement& statement, std::int64_t* changes) {
    if (!file.IsOpen()) return file.Fail(LedgerProblem::CannotOpen, file.Failure().detail);
    SqliteStatement run;
    int result = run.Prepare(file.Handle(), statement.text);
    if (result == SQLITE_OK) result = run.Bind(statement);
    if (result == SQLITE_OK) result = run.Step();
    if (result != SQLITE_DONE) return file.FailWithDatabase(result);
    if (changes != nullptr) *changes = sqlite3_changes64(file.Handle());
    return true;
}

// "SELECT id FROM records WHERE ..." for a selection.
std::string SelectedIds(SqlStatement& statement, const RecordSelection& selection) {
    SqlStatement where;
    AppendWhere(where, selection, SqlDialect::Sqlite);
    for (auto& bind : where.binds) statement.binds.push_back(std::move(bind));
    return "SELECT id FROM records" + where.text;
}

std::string IdList(std::span<const std::int64_t> ids) {
    std::string list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) list.append(i == 0 ? "" : ",").append(std::to_string(ids[i]));
    return list + "]";
}

}  // namespace

bool MarkRecords(LedgerFile& file, const RecordSelection& selection, const MarkChange& change,
                 std::chrono::sys_seconds now, std::int64_t& changed) {
    changed = 0;
    if (change.Empty()) return true;
    SqlStatement statement;
    AppendChange(statement, change, now);
    statement.text += " AND id IN (" + SelectedIds(statement, selection) + ")";
    return Run(file, statement, &changed);
}

bool MarkRecordIds(LedgerFile& file, std::span<const std::int64_t> ids, const MarkChange& change,
                   std::chrono::sys_seconds now, std::int64_t& changed) {
    changed = 0;
    if (change.Empty() || ids.empty()) return true;
    SqlStatement statement;
    AppendChange(statement, change, now);
    statement.text += " AND id IN (SELECT value FROM json_each(:ids))";
    statement.Bind("ids", IdList(ids));
    return Run(file, statement, &changed);
}

bool CountRecords(LedgerFile& file, const RecordSelection& selection, std::int64_t& count) {
    count = 0;
    if (!file.IsOpen()) return file.Fail(LedgerProblem::CannotOpen, file.Failure().detail);
    SqlStatement statement;
    statement.text = "SELECT COUNT(*) FROM records";
    AppendWhere(statement, selection, SqlDialect::Sqlite);
    SqliteStatement run;
    int result = run.Prepare(file.Handle(), statement.text);
    if (result == SQLITE_OK) result = run.Bind(statement);
    if (result == SQLITE_OK) result = run.Step();
    if (result != SQLITE_ROW) return file.FailWithDatabase(result);
    count = run.Integer(0);
    return true;
}

bool DeleteRecords(LedgerFile& file, const RecordSelection& selection, std::int64_t& deleted) {
    SqlStatement statement;
    statement.text = "DELETE FROM records WHERE id IN (" + SelectedIds(statement, selection) + ")";
    deleted = 0;
    return Run(file, statement, &deleted);
}

bool DeleteRecordIds(LedgerFile& file, std::span<const std::int64_t> ids, std::int64_t& deleted) {
    deleted = 0;
    if (ids.empty()) return true;
    SqlStatement statement;
    statement.text = "DELETE FROM records WHERE id IN (SELECT value FROM json_each(:ids))";
    statement.Bind("ids", IdList(ids));
    return Run(file, statement, &deleted);
}

bool EachUnsentMarks(LedgerFile& file, std::int64_t after,
                     const std::function<bool(const KeptRecord&, bool readable)>& visit) {
    if (!file.IsOpen()) return file.Fail(LedgerProblem::CannotOpen, file.Failure().detail);
    const std::string text = "SELECT id, " + RecordColumnList() + ", " + MarkColumnList() +
                             " FROM records WHERE id > :after AND marks_synced = 0 ORDER BY id";
    SqliteStatement run;
    int result = run.Prepare(file.Handle(), text);
    if (result == SQLITE_OK) result = run.Bind("after", after);
    std::vector<SqlValue> values;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = run.Step();
        if (result != SQLITE_ROW) break;
        KeptRecord kept;
        values.clear();
        for (int i = 0; i < run.Columns(); ++i) values.push_back(run.Column(i));
        const bool readable = KeptFromValues(values, kept);
        kept.id = run.Integer(0);
        if (!visit(kept, readable)) return true;
    }
    return result == SQLITE_DONE || file.FailWithDatabase(result);
}

bool MarksSent(LedgerFile& file, std::span<const SentMarks> sent) {
    if (sent.empty()) return true;
    if (!file.IsOpen()) return file.Fail(LedgerProblem::CannotOpen, file.Failure().detail);
    if (!file.Exec("BEGIN IMMEDIATE")) return false;
    SqliteStatement mark;
    int result = mark.Prepare(file.Handle(),
                              "UPDATE records SET marks_synced = 1 WHERE id = :id AND COALESCE(use, '') = :use"
                              " AND COALESCE(purpose, '') = :purpose AND COALESCE(note, '') = :note"
                              " AND hidden = :hidden AND marked_at IS :marked_at");
    for (const SentMarks& one : sent) {
        if (result != SQLITE_OK) break;
        const RecordMarks& m = one.marks;
        SqlStatement binds;
        binds.Bind("id", one.id);
        binds.Bind("use", UseKey(m.use));
        binds.Bind("purpose", m.purpose);
        binds.Bind("note", m.note);
        binds.Bind("hidden", std::int64_t{m.hidden ? 1 : 0});
        binds.Bind("marked_at", m.markedAt ? SqlValue(IsoInstant(*m.markedAt)) : SqlValue());
        result = mark.Bind(binds);
        if (result == SQLITE_OK) result = mark.Step();
        if (result == SQLITE_DONE) {
            mark.Reset();
            result = SQLITE_OK;
        }
    }
    if (result != SQLITE_OK) {
        file.FailWithDatabase(result);
        return file.Rollback();
    }
    return file.Exec("COMMIT") || file.Rollback();
}
