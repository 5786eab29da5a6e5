#include "reader/record_json.h"

#include <cstdlib>
#include <string_view>

#include "history/record_table.h"
#include "platform/codepage/cp932.h"

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters
// escaped, everything else as it is.
void AppendString(std::string& json, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json += kHex[(c >> 4) & 0x0F];
                json += kHex[c & 0x0F];
            } else {
                json += c;
            }
        }
    }
    json += '"';
}

void AppendField(std::string& json, const char* key, std::string_view utf8) {
    json += json.size() == 1 ? "" : ",";
    AppendString(json, key);
    json += ':';
    AppendString(json, utf8);
}

// Cut by character position, as the list rebuilds them: a decoded date is
// always 8 digits and a time 6.
std::string Date(const std::string& digits) {
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

std::string Time(const std::string& digits) {
    return digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2);
}

}  // namespace

std::string RecordJsonLine(const StoredRecord& record, const std::string& vehicle) {
    std::string json = "{";
    AppendField(json, "date", Date(record.date));
    AppendField(json, "entry_gate", cp932::ToUtf8(record.entryGateNumber));
    AppendField(json, "entry_gate_name", cp932::ToUtf8(record.entryGateName));
    AppendField(json, "entry_route", cp932::ToUtf8(record.entryRouteNumber));
    AppendField(json, "entry_route_name", cp932::ToUtf8(record.entryRouteName));
    AppendField(json, "exit_gate", cp932::ToUtf8(record.exitGateNumber));
    AppendField(json, "exit_gate_name", cp932::ToUtf8(record.exitGateName));
    AppendField(json, "exit_route", cp932::ToUtf8(record.exitRouteNumber));
    AppendField(json, "exit_route_name", cp932::ToUtf8(record.exitRouteName));
    json += ",\"fee\":" + std::to_string(std::strtol(record.fee.c_str(), nullptr, 10));
    AppendField(json, "time", Time(record.time));
    AppendField(json, "vehicle", vehicle);
    return json + "}";
}
