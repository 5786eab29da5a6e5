#include "ledger/sqlite_handles.h"

#include <utility>

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

int SqliteStatement::Prepare(sqlite3* db, const std::string& text) {
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    return sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &m_statement, nullptr);
}

int SqliteStatement::Bind(const std::string& name, const SqlValue& value) {
    const int index = sqlite3_bind_parameter_index(m_statement, (":" + name).c_str());
    if (index == 0) return SQLITE_RANGE;
    if (const std::int64_t* number = value.Integer()) return sqlite3_bind_int64(m_statement, index, *number);
    if (const std::string* text = value.Text()) {
        return sqlite3_bind_text64(m_statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (const std::string* blob = value.BlobBytes()) {
        return sqlite3_bind_blob64(m_statement, index, blob->data(), blob->size(), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(m_statement, index);
}

int SqliteStatement::Bind(const SqlStatement& statement) {
    for (const auto& [name, value] : statement.binds) {
        if (const int result = Bind(name, value); result != SQLITE_OK) return result;
    }
    return SQLITE_OK;
}

int SqliteStatement::Step() { return sqlite3_step(m_statement); }

void SqliteStatement::Reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SqlValue SqliteStatement::Column(int index) const {
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(m_statement, index)));
    case SQLITE_TEXT:
        return Text(index);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        return SqlValue::Blob(bytes == nullptr ? std::string()
                                               : std::string(bytes, static_cast<std::size_t>(
                                                                        sqlite3_column_bytes(m_statement, index))));
    }
    case SQLITE_NULL:
        return {};
    default:  // a float where we keep none: no value of ours
        return Text(index);
    }
}

std::string SqliteStatement::Text(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, index)));
}

int SqliteExec(sqlite3* db, const char* text) { return sqlite3_exec(db, text, nullptr, nullptr, nullptr); }
