// The WHERE, ORDER BY and GROUP BY of the ledger's queries, made once for
// SQLite and PostgreSQL: the selection's values are bound, never written
// into the text.
#pragma once

#include <string>

#include "ledger/ledger_queries.h"
#include "ledger/sql_value.h"

enum class SqlDialect { Sqlite, Postgres };

// Appends " WHERE ..." (or nothing) for selection and binds its values.
void AppendWhere(SqlStatement& statement, const RecordSelection& selection, SqlDialect dialect);
// " ORDER BY ..." with the tie-breakers.
std::string OrderBy(const RecordSort& sort);
// The select of one total row per group: key, stored name, count, fee.
SqlStatement TotalsStatement(const RecordSelection& selection, TotalsBy by, SqlDialect dialect);
// The select of the records: id, then RecordColumns() in order.
SqlStatement RecordsStatement(const RecordSelection& selection, const RecordSort& sort, SqlDialect dialect);
