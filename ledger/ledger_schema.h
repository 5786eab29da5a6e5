// The ledger file's tables, one step per schema version, and how a file is
// known to be a ledger before anything of it is changed.
#pragma once

#include <cstdint>
#include <vector>

namespace ledger_schema {

// PRAGMA user_version holds a file's version; this program writes this one.
inline constexpr int kVersion = 2;
// PRAGMA application_id of every ledger made since version 2 ("Tlvu").
inline constexpr std::int32_t kApplicationId = 0x546c7675;

// What takes a file from version n - 1 to n: Steps()[n - 1], in one
// transaction with setting the version. Between its two lists of
// statements, a step that moves records has them moved by the program
// (ledger_migration.cpp), where each is checked as a new one would be.
struct Step {
    std::vector<const char*> make;
    bool movesRecords = false;
    std::vector<const char*> finish;
};
const std::vector<Step>& Steps();

// What a version 1 file holds, exactly (from sqlite_master, by name):
// a file of ours from before the mark is known by it.
struct SchemaObject {
    const char* type;
    const char* name;
    const char* sql;  // null for SQLite's own index of a UNIQUE rule
};
const std::vector<SchemaObject>& VersionOneObjects();

}  // namespace ledger_schema
