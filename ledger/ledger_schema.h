// The ledger file's tables, one step per schema version.
#pragma once

#include <vector>

namespace ledger_schema {

// The version this program writes; PRAGMA user_version holds a file's.
inline constexpr int kVersion = 1;

// The statements that take a file from version n - 1 to n are
// Steps()[n - 1], run in one transaction with setting the version.
const std::vector<std::vector<const char*>>& Steps();

// The record columns in the order every insert binds them.
extern const char kInsertRecord[];

}  // namespace ledger_schema
