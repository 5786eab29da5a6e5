// The WHERE, ORDER BY and GROUP BY of the ledger's queries, made once for
// SQLite and PostgreSQL: the selection's values are bound, never written
// into the text.
#pragma once

#include <span>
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
// The select of the records: id, then RecordColumns() in order, then
// MarkColumnList().
SqlStatement RecordsStatement(const RecordSelection& selection, const RecordSort& sort, SqlDialect dialect);

// The marks' columns, in this order: use, purpose, note, hidden, marked_at.
const char* MarkColumnList();
inline constexpr int kMarkColumns = 5;
// The marks of a row's last kMarkColumns values; false when one is wrong.
bool MarksFromValues(const SqlValue* values, RecordMarks& marks);
// A row of RecordsStatement as read from either store; false when a value
// is no value of a record's (a damaged file, another table).
bool KeptFromValues(std::span<const SqlValue> row, KeptRecord& kept);
// "business", "private", or null for none; and back.
SqlValue UseValue(RecordUse use);
const char* UseKey(RecordUse use);
