// SQLite's C API with its handles owned: a connection, and a prepared
// statement bound by name, stepped and read. No more than that.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/sql_value.h"

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The result code of sqlite3_prepare_v2.
    int Prepare(sqlite3* db, const std::string& text);
    bool Prepared() const { return m_statement != nullptr; }
    // Binds by :name; a name the statement lacks is a fault of ours.
    int Bind(const std::string& name, const SqlValue& value);
    int Bind(const SqlStatement& statement);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step();
    void Reset();
    SqlValue Column(int index) const;
    std::int64_t Integer(int index) const { return sqlite3_column_int64(m_statement, index); }
    std::string Text(int index) const;
    int Columns() const { return sqlite3_column_count(m_statement); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// Runs statements that return no rows; the result code of the first failure.
int SqliteExec(sqlite3* db, const char* text);
