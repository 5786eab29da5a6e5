// A value bound to a statement or read from a row, the same for SQLite and
// PostgreSQL: nothing of a value ever becomes statement text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

using SqlBlob = std::vector<std::uint8_t>;

class SqlValue {
public:
    enum class Kind { Null, Integer, Text, Blob };

    SqlValue() = default;
    SqlValue(std::int64_t integer) : m_kind(Kind::Integer), m_integer(integer) {}
    SqlValue(std::string text) : m_kind(Kind::Text), m_bytes(std::move(text)) {}
    SqlValue(const char* text) : m_kind(Kind::Text), m_bytes(text) {}
    SqlValue(const SqlBlob& blob) : m_kind(Kind::Blob), m_bytes(blob.begin(), blob.end()) {}
    static SqlValue Blob(std::string bytes) {
        SqlValue value;
        value.m_kind = Kind::Blob;
        value.m_bytes = std::move(bytes);
        return value;
    }

    Kind kind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    // Null unless the value is of that kind.
    const std::int64_t* Integer() const { return m_kind == Kind::Integer ? &m_integer : nullptr; }
    const std::string* Text() const { return m_kind == Kind::Text ? &m_bytes : nullptr; }
    const std::string* BlobBytes() const { return m_kind == Kind::Blob ? &m_bytes : nullptr; }

private:
    Kind m_kind = Kind::Null;
    std::int64_t m_integer = 0;
    std::string m_bytes;
};

// Statement text with :name binds, and the values for them.
struct SqlStatement {
    std::string text;
    std::vector<std::pair<std::string, SqlValue>> binds;  // names without the colon

    void Bind(std::string name, SqlValue value) { binds.emplace_back(std::move(name), std::move(value)); }
};

// Record ids bound as one text, "[1,2,3]", that the statement reads as a
// JSON array: a list of any length is still one value.
inline std::string IdListValue(std::span<const std::int64_t> ids) {
    std::string list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i != 0) list += ',';
        list += std::to_string(ids[i]);
    }
    return list + "]";
}
