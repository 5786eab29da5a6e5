#include "ledger/pg_array.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "ledger/ledger_record.h"

namespace {

using namespace std::chrono;

// The server's element types, and its epoch for dates and instants.
constexpr std::uint32_t kBool = 16;
constexpr std::uint32_t kInt4 = 23;
constexpr std::uint32_t kText = 25;
constexpr std::uint32_t kBytea = 17;
constexpr std::uint32_t kDate = 1082;
constexpr std::uint32_t kTime = 1083;
constexpr std::uint32_t kInstant = 1184;
constexpr sys_days kEpoch = sys_days{year{2000} / 1 / 1};

void Put32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

void Put64(std::string& out, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
    Put32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
}

std::uint32_t ElementType(const char* type) {
    if (std::strcmp(type, "boolean") == 0) return kBool;
    if (std::strcmp(type, "integer") == 0) return kInt4;
    if (std::strcmp(type, "text") == 0) return kText;
    if (std::strcmp(type, "bytea") == 0) return kBytea;
    if (std::strcmp(type, "date") == 0) return kDate;
    if (std::strcmp(type, "time without time zone") == 0) return kTime;
    if (std::strcmp(type, "timestamp with time zone") == 0) return kInstant;
    return 0;
}

bool PutElement(std::uint32_t type, const SqlValue& value, std::string& out) {
    const std::string* text = value.Text();
    switch (type) {
    case kBool: {
        const std::int64_t* number = value.Integer();
        if (number == nullptr || (*number != 0 && *number != 1)) return false;
        Put32(out, 1);
        out += static_cast<char>(*number);
        return true;
    }
    case kInt4: {
        const std::int64_t* number = value.Integer();
        if (number == nullptr || *number < INT32_MIN || *number > INT32_MAX) return false;
        Put32(out, 4);
        Put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(*number)));
        return true;
    }
    case kText:
    case kBytea: {
        const std::string* bytes = type == kText ? text : value.BlobBytes();
        if (bytes == nullptr) return false;
        Put32(out, static_cast<std::uint32_t>(bytes->size()));
        out += *bytes;
        return true;
    }
    case kDate: {
        const auto date = text != nullptr ? ParseIsoDate(*text) : std::nullopt;
        if (!date) return false;
        Put32(out, 4);
        Put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>((sys_days{*date} - kEpoch).count())));
        return true;
    }
    case kTime: {
        const auto time = text != nullptr ? ParseIsoTime(*text) : std::nullopt;
        if (!time) return false;
        Put32(out, 8);
        Put64(out, duration_cast<microseconds>(*time).count());
        return true;
    }
    case kInstant: {
        const auto instant = text != nullptr ? ParseIsoInstant(*text) : std::nullopt;
        if (!instant) return false;
        Put32(out, 8);
        Put64(out, duration_cast<microseconds>(*instant - kEpoch).count());
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool PgBinaryArray(const char* serverType, std::span<const SqlValue> values, std::string& array) {
    const std::uint32_t type = ElementType(serverType);
    if (type == 0) return false;
    std::string elements;
    bool nulls = false;
    for (const SqlValue& value : values) {
        if (value.IsNull()) {
            nulls = true;
            Put32(elements, 0xFFFFFFFFu);
        } else if (!PutElement(type, value, elements)) {
            return false;
        }
    }
    array.clear();
    Put32(array, 1);  // dimensions
    Put32(array, nulls ? 1 : 0);
    Put32(array, type);
    Put32(array, static_cast<std::uint32_t>(values.size()));
    Put32(array, 1);  // the first index
    array += elements;
    return true;
}
