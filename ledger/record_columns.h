// The record's columns, once: every insert, select and check of a record in
// the ledger file and on the fleet server is made from this table, and each
// value is bound by its column's name.
#pragma once

#include <span>
#include <string>

#include "ledger/ledger_record.h"
#include "ledger/sql_value.h"

struct RecordColumn {
    const char* name;        // the column, and its bind :name
    const char* serverType;  // as the server's catalog names it (format_type)
    bool nullable;
    SqlValue (*get)(const LedgerRecord&);
    // False when the stored value is no value of the record's (a damaged file).
    bool (*set)(LedgerRecord&, const SqlValue&);
};

// In the order of the ledger file's and the server's tables.
std::span<const RecordColumn> RecordColumns();

// "date, time, ..."; with a prefix each name gets it (":date, :time, ...").
std::string RecordColumnList(const char* prefix = "");
// Every column's bind for record.
void BindRecord(SqlStatement& statement, const LedgerRecord& record);
// A row's values in the order of RecordColumns(); false when one is wrong.
bool RecordFromValues(std::span<const SqlValue> values, LedgerRecord& record);
