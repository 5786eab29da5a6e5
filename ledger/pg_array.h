// A column of values as the server's binary array, sent as one parameter:
// the values travel as data, whatever bytes they hold, and the server
// needs no text to read them from.
#pragma once

#include <span>
#include <string>

#include "ledger/sql_value.h"

// serverType as the catalog names it: boolean, integer, text, bytea, date,
// "time without time zone", "timestamp with time zone"; the values as
// record_columns.h makes them (dates, times and instants as ISO text, a
// boolean as the integer 0 or 1).
// False for another type or a value of another kind.
bool PgBinaryArray(const char* serverType, std::span<const SqlValue> values, std::string& array);
