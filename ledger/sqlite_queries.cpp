#include "ledger/sqlite_queries.h"

#include "ledger/record_columns.h"
#include "ledger/selection_sql.h"

namespace {

bool ReadKept(const SqliteStatement& row, KeptRecord& kept) {
    std::vector<SqlValue> values;
    values.reserve(static_cast<std::size_t>(row.Columns()));
    for (int i = 0; i < row.Columns(); ++i) values.push_back(row.Column(i));
    return KeptFromValues(values, kept);
}

}  // namespace

bool SqliteQueries::Fail(int result) {
    m_error = sqlite3_errmsg(m_file.Handle());
    if (m_error.empty()) m_error = sqlite3_errstr(result);
    return false;
}

bool SqliteQueries::Run(const SqlStatement& statement, const std::function<bool(const SqliteStatement&)>& row) {
    m_error.clear();
    if (!m_file.IsOpen()) {
        m_error = m_file.Failure().detail;
        return false;
    }
    SqliteStatement query;
    int result = query.Prepare(m_file.Handle(), statement.text);
    if (result == SQLITE_OK) result = query.Bind(statement);
    if (result != SQLITE_OK) return Fail(result);
    for (;;) {
        result = query.Step();
        if (result == SQLITE_DONE) return true;
        if (result != SQLITE_ROW) return Fail(result);
        if (!row(query)) return m_error.empty();
    }
}

bool SqliteQueries::Total(const RecordSelection& selection, LedgerTotal& total) {
    SqlStatement statement;
    statement.text = "SELECT COUNT(*), COALESCE(SUM(fee), 0) FROM records";
    AppendWhere(statement, selection, SqlDialect::Sqlite);
    total = {};
    return Run(statement, [&](const SqliteStatement& row) {
        total.count = row.Integer(0);
        total.fee = row.Integer(1);
        return true;
    });
}

bool SqliteQueries::Totals(const RecordSelection& selection, TotalsBy by, std::vector<LedgerTotal>& totals) {
    totals.clear();
    const bool road = by == TotalsBy::EntryRoad || by == TotalsBy::ExitRoad;
    return Run(TotalsStatement(selection, by, SqlDialect::Sqlite), [&](const SqliteStatement& row) {
        LedgerTotal total;
        if (road) {
            total.road = static_cast<int>(row.Integer(0));
            total.key = CodeText(total.road);
        } else {
            total.key = row.Text(0);
        }
        if (!row.Column(1).IsNull()) total.storedName = row.Text(1);
        total.count = row.Integer(2);
        total.fee = row.Integer(3);
        totals.push_back(std::move(total));
        return true;
    });
}

bool SqliteQueries::Page(const RecordSelection& selection, const RecordSort& sort, std::int64_t offset, int limit,
                         std::vector<KeptRecord>& records) {
    records.clear();
    SqlStatement statement = RecordsStatement(selection, sort, SqlDialect::Sqlite);
    statement.text += " LIMIT :limit OFFSET :offset";
    statement.Bind("limit", std::int64_t{limit});
    statement.Bind("offset", offset);
    return Run(statement, [&](const SqliteStatement& row) {
        KeptRecord kept;
        if (!ReadKept(row, kept)) {
            m_error = "a record of the ledger cannot be read (id " + std::to_string(kept.id) + ")";
            return false;
        }
        records.push_back(std::move(kept));
        return true;
    });
}

bool SqliteQueries::Each(const RecordSelection& selection, const RecordSort& sort,
                         const std::function<bool(const KeptRecord&)>& visit) {
    KeptRecord kept;
    return Run(RecordsStatement(selection, sort, SqlDialect::Sqlite), [&](const SqliteStatement& row) {
        if (!ReadKept(row, kept)) {
            m_error = "a record of the ledger cannot be read (id " + std::to_string(kept.id) + ")";
            return false;
        }
        return visit(kept);
    });
}

bool SqliteQueries::Vehicles(std::vector<std::string>& vehicles) {
    vehicles.clear();
    SqlStatement statement;
    statement.text = "SELECT DISTINCT vehicle FROM records ORDER BY vehicle";
    return Run(statement, [&](const SqliteStatement& row) {
        vehicles.push_back(row.Text(0));
        return true;
    });
}

bool SqliteQueries::Span(std::optional<std::chrono::year_month_day>& first,
                         std::optional<std::chrono::year_month_day>& last) {
    first.reset();
    last.reset();
    SqlStatement statement;
    statement.text = "SELECT MIN(date), MAX(date) FROM records";
    return Run(statement, [&](const SqliteStatement& row) {
        first = ParseIsoDate(row.Text(0));
        last = ParseIsoDate(row.Text(1));
        return true;
    });
}
