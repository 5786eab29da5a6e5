#include "simunit/card.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace simunit {
namespace {

constexpr int kFieldsPerRecord = 7;
// The date word keeps the year as an offset from 2000 in 6 bits.
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2063;
constexpr unsigned kMaxFee = 0xFFFF;

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", pos);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly the digits at [pos, pos + count).
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) return false;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(text[i])) return false;
    }
    const char* first = text.data() + pos;
    return std::from_chars(first, first + count, value).ec == std::errc{};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Appended in place: GCC 12 at -O3 takes `"\"" + std::string` (an insert at
// the front) for an overlapping copy and warns.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Each Parse* returns an empty text on success, the reason otherwise.
std::string ParseDate(std::string_view text, CardRecord& record) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !ReadDigits(text, 0, 4, record.year) || !ReadDigits(text, 5, 2, record.month) ||
        !ReadDigits(text, 8, 2, record.day)) {
        return "bad date " + Quoted(text) + ": expected YYYY-MM-DD";
    }
    if (record.year < kFirstYear || record.year > kLastYear) {
        return "bad date " + Quoted(text) + ": the unit stores years 2000 to 2063 only";
    }
    if (record.month < 1 || record.month > 12) {
        return "bad date " + Quoted(text) + ": month must be 01 to 12";
    }
    if (record.day < 1 || record.day > DaysInMonth(record.year, record.month)) {
        return "bad date " + Quoted(text) + ": no such day in that month";
    }
    return {};
}

std::string ParseTime(std::string_view text, CardRecord& record) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
        !ReadDigits(text, 0, 2, record.hour) || !ReadDigits(text, 3, 2, record.minute) ||
        !ReadDigits(text, 6, 2, record.second)) {
        return "bad time " + Quoted(text) + ": expected HH:MM:SS";
    }
    if (record.hour > 23 || record.minute > 59 || record.second > 59) {
        return "bad time " + Quoted(text) + ": out of range";
    }
    if (record.second % 2 != 0) {
        return "bad time " + Quoted(text) +
               ": odd seconds cannot be stored, the unit keeps time in 2-second steps";
    }
    return {};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ParseCode(std::string_view text, const char* what, unsigned& code) {
    code = 0;
    bool ok = text.size() == 3;
    for (std::size_t i = 0; ok && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        ok = digit >= 0;
        code = code * 16 + static_cast<unsigned>(digit);
    }
    if (!ok) {
        return std::string("bad ") + what + " " + Quoted(text) +
               ": expected three digits (0-9, a-f for odd codes)";
    }
    return {};
}

std::string ParseFee(std::string_view text, unsigned& fee) {
    bool ok = !text.empty() && text.size() <= 5;
    for (char c : text) ok = ok && IsDigit(c);
    if (ok) ok = std::from_chars(text.data(), text.data() + text.size(), fee).ec == std::errc{};
    if (!ok || fee > kMaxFee) {
        return "bad fee " + Quoted(text) + ": expected yen from 0 to 65535";
    }
    return {};
}

std::string ParseRecord(const std::vector<std::string_view>& fields, CardRecord& record) {
    if (fields.size() != kFieldsPerRecord) {
        return "expected 7 fields (date, time, entry route, entry gate, exit route, "
               "exit gate, fee), found " +
               std::to_string(fields.size());
    }
    for (const std::string& error : {
             ParseDate(fields[0], record),
             ParseTime(fields[1], record),
             ParseCode(fields[2], "entry route", record.entryRoute),
             ParseCode(fields[3], "entry gate", record.entryGate),
             ParseCode(fields[4], "exit route", record.exitRoute),
             ParseCode(fields[5], "exit gate", record.exitGate),
             ParseFee(fields[6], record.fee),
         }) {
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace

CardParseResult ParseCard(std::string_view text, std::string_view source) {
    CardParseResult result;
    bool noCardLine = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty()) continue;

        std::string error;
        if (fields[0] == "card:") {
            if (fields.size() == 2 && fields[1] == "none") {
                noCardLine = true;
            } else {
                error = "unknown card line: only \"card: none\" is understood";
            }
        } else {
            CardRecord record;
            error = ParseRecord(fields, record);
            if (error.empty()) result.card.records.push_back(record);
        }
        if (error.empty() && noCardLine && !result.card.records.empty()) {
            error = "\"card: none\" and records in one file: a missing card holds no records";
        }
        if (!error.empty()) {
            result.card = Card{};
            result.error = std::string(source) + ":" + std::to_string(lineNumber) + ": " + error;
            return result;
        }
    }
    result.card.inserted = !noCardLine;
    result.ok = true;
    return result;
}

CardParseResult LoadCardFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        CardParseResult result;
        result.error = path + ": cannot open the card file";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseCard(text.str(), path);
}

std::string FormatCardRecord(const CardRecord& record) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d  %03x %03x  %03x %03x  %u",
                  record.year, record.month, record.day, record.hour, record.minute,
                  record.second, record.entryRoute, record.entryGate, record.exitRoute,
                  record.exitGate, record.fee);
    return text;
}

}  // namespace simunit
