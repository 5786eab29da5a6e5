#include "ledger/pg_queries.h"

#include "ledger/fleet_schema.h"
#include "ledger/record_columns.h"
#include "ledger/selection_sql.h"

namespace {

// Rows fetched at a time by Each: memory stays flat however many there are.
constexpr int kFetch = 1000;

bool ReadKept(const PgResult& result, int row, KeptRecord& kept) {
    std::vector<SqlValue> values;
    values.reserve(static_cast<std::size_t>(result.Columns()));
    for (int c = 0; c < result.Columns(); ++c) values.push_back(result.Value(row, c));
    return KeptFromValues(values, kept);
}

std::int64_t IntegerOf(const SqlValue& value) { return value.Integer() != nullptr ? *value.Integer() : 0; }

}  // namespace

PgQueries::PgQueries(const PgStop* stop) : m_server(stop) {}

PgQueries::~PgQueries() = default;

bool PgQueries::Fail() {
    m_error = m_server.Error();
    return false;
}

bool PgQueries::NotOpen() {
    // A connection given up (silent, lost) stays closed: the window says
    // so, and opening again is the user's choice.
    m_error = m_server.Error().empty() ? m_server.Display() + ": not connected" : m_server.Error();
    return false;
}

bool PgQueries::Open(const std::string& setting) {
    m_settingRefused = false;
    m_error.clear();
    PgSetting parsed;
    std::string why;
    if (ParsePgSetting(setting, parsed, why) != PgSettingFault::None) {
        m_settingRefused = true;
        m_error = why;
        return false;
    }
    PgSession session;
    session.applicationName = "tollvue ledger";
    session.readOnly = true;
    if (!m_server.Connect(parsed, session)) return Fail();
    std::string differs;
    if (!fleet_schema::CheckTables(m_server, differs)) return Fail();
    if (!differs.empty()) {
        m_error = m_server.Display() + ": " + differs;
        m_server.Close();
        return false;
    }
    return true;
}

bool PgQueries::Run(const SqlStatement& statement, PgResult& result) {
    m_error.clear();
    if (!m_server.IsOpen()) return NotOpen();
    return m_server.Exec(statement, &result) || Fail();
}

bool PgQueries::ReadRecords(const PgResult& result, std::vector<KeptRecord>& records) {
    for (int r = 0; r < result.Rows(); ++r) {
        KeptRecord kept;
        if (!ReadKept(result, r, kept)) {
            m_error = m_server.Display() + ": a record on the server cannot be read (id " + std::to_string(kept.id) + ")";
            return false;
        }
        records.push_back(std::move(kept));
    }
    return true;
}

bool PgQueries::Total(const RecordSelection& selection, LedgerTotal& total) {
    total = {};
    SqlStatement statement;
    statement.text = "SELECT COUNT(*), COALESCE(SUM(fee), 0) FROM records";
    AppendWhere(statement, selection, SqlDialect::Postgres);
    PgResult result;
    if (!Run(statement, result)) return false;
    total.count = IntegerOf(result.Value(0, 0));
    total.fee = IntegerOf(result.Value(0, 1));
    return true;
}

bool PgQueries::Totals(const RecordSelection& selection, TotalsBy by, std::vector<LedgerTotal>& totals) {
    totals.clear();
    PgResult result;
    if (!Run(TotalsStatement(selection, by, SqlDialect::Postgres), result)) return false;
    const bool road = by == TotalsBy::EntryRoad || by == TotalsBy::ExitRoad;
    for (int r = 0; r < result.Rows(); ++r) {
        LedgerTotal total;
        if (road) {
            total.road = static_cast<int>(IntegerOf(result.Value(r, 0)));
            total.key = CodeText(total.road);
        } else {
            total.key = result.Text(r, 0);
        }
        if (!result.IsNull(r, 1)) total.storedName = result.Text(r, 1);
        total.count = IntegerOf(result.Value(r, 2));
        total.fee = IntegerOf(result.Value(r, 3));
        totals.push_back(std::move(total));
    }
    return true;
}

bool PgQueries::Page(const RecordSelection& selection, const RecordSort& sort, std::int64_t offset, int limit,
                     std::vector<KeptRecord>& records) {
    records.clear();
    SqlStatement statement = RecordsStatement(selection, sort, SqlDialect::Postgres);
    statement.text += " LIMIT :limit OFFSET :offset";
    statement.Bind("limit", std::int64_t{limit});
    statement.Bind("offset", offset);
    PgResult result;
    return Run(statement, result) && ReadRecords(result, records);
}

bool PgQueries::Each(const RecordSelection& selection, const RecordSort& sort,
                     const std::function<bool(const KeptRecord&)>& visit) {
    m_error.clear();
    if (!m_server.IsOpen()) return NotOpen();
    // A cursor: the rows come a thousand at a time, and a visit that
    // stops ends the query without reading the rest.
    SqlStatement declare = RecordsStatement(selection, sort, SqlDialect::Postgres);
    declare.text = "DECLARE tollvue_each NO SCROLL CURSOR FOR " + declare.text;
    if (!m_server.Exec("BEGIN READ ONLY")) return Fail();
    bool ok = m_server.Exec(declare) || Fail();
    const std::string fetch = "FETCH " + std::to_string(kFetch) + " FROM tollvue_each";
    std::vector<KeptRecord> records;
    while (ok) {
        PgResult rows;
        records.clear();
        ok = (m_server.Exec(fetch.c_str(), &rows) || Fail()) && ReadRecords(rows, records);
        if (!ok) break;
        bool more = rows.Rows() == kFetch;
        for (const KeptRecord& kept : records) {
            if (!visit(kept)) {
                more = false;
                break;
            }
        }
        if (!more) break;
    }
    if (!ok) {
        const std::string error = m_error;
        if (m_server.IsOpen()) m_server.Exec("ROLLBACK");
        m_error = error;
        return false;
    }
    return m_server.Exec("COMMIT") || Fail();
}

bool PgQueries::Vehicles(std::vector<std::string>& vehicles) {
    vehicles.clear();
    SqlStatement statement;
    statement.text = "SELECT DISTINCT vehicle FROM records ORDER BY vehicle";
    PgResult result;
    if (!Run(statement, result)) return false;
    for (int r = 0; r < result.Rows(); ++r) vehicles.push_back(result.Text(r, 0));
    return true;
}

bool PgQueries::Span(std::optional<std::chrono::year_month_day>& first,
                     std::optional<std::chrono::year_month_day>& last) {
    first.reset();
    last.reset();
    SqlStatement statement;
    statement.text = "SELECT MIN(date), MAX(date) FROM records";
    PgResult result;
    if (!Run(statement, result)) return false;
    first = ParseIsoDate(result.Text(0, 0));
    last = ParseIsoDate(result.Text(0, 1));
    return true;
}
