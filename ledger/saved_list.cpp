/*
 * Turns the bytes of a saved list into ledger records without touching the disk or any shared
 * state. ParseSavedList() cuts the bytes into lines, converts each from code page 932 to UTF-8 and
 * demands the exact header first. ParseRecord() then splits a line at its commas and checks the
 * date, time, codes and fee before it fills a record. A bad line costs only itself: its number is
 * noted and reading goes on, while a wrong header ends it at once.
 */
#include "ledger/saved_list.h"

#include <cstdlib>

#include "platform/codepage/cp932.h"

namespace {

// The window's header line, as UTF-8.
constexpr std::string_view kHeader =
    "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
    "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金";
constexpr int kFieldCount = 11;

// A comma separates wherever it stands; there is no quoting. Empty fields are kept, so "a,,b"
// gives three and an empty text gives one: ParseRecord() finds its fields by position.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) return fields;
        at = comma + 1;
    }
}

bool Digits(std::string_view text, std::size_t count) {
    if (text.size() != count) return false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// Digits and marks in turn: "2026年10月14日" with widths {4, 2, 2} and
// marks {年, 月, 日} gives "2026", "10", "14".
bool Marked(std::string_view text, const std::size_t (&widths)[3], const std::string_view (&marks)[3],
            std::string parts[3]) {
    for (int i = 0; i < 3; ++i) {
        // The length is checked first because substr() throws when it starts past the end. Widths
        // count bytes, and each mark is three bytes in UTF-8, so the year step takes 4 + 3 off the
        // front.
        if (text.size() < widths[i] + marks[i].size() || !Digits(text.substr(0, widths[i]), widths[i]) ||
            text.substr(widths[i], marks[i].size()) != marks[i]) {
            return false;
        }
        parts[i] = std::string(text.substr(0, widths[i]));
        text.remove_prefix(widths[i] + marks[i].size());
    }
    return text.empty();
}

// A code as the decoder writes it: three hexadecimal digits ("%03x").
bool Code(std::string_view text) {
    if (text.size() != 3) return false;
    for (const char ch : text) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    }
    return true;
}

// The window writes NONE for a code it could not name; the ledger keeps no name.
std::string Name(const std::string& text) { return text == "NONE" ? std::string() : text; }

bool ParseRecord(const std::string& line, LedgerRecord& record) {
    const std::vector<std::string> f = Split(line);
    if (static_cast<int>(f.size()) != kFieldCount) return false;
    std::string date[3];
    std::string time[3];
    if (!Marked(f[0], {4, 2, 2}, {"年", "月", "日"}, date) || !Marked(f[1], {2, 2, 2}, {"時", "分", "秒"}, time)) {
        return false;
    }
    if (!Code(f[3]) || !Code(f[5])) return false;
    // The exit is empty as a whole when it equals the entry.
    const bool noExit = f[6].empty() && f[7].empty() && f[8].empty() && f[9].empty();
    // An exit given in part is refused: with a gate name but no codes, noExit is false and
    // Code("") fails.
    if (!noExit && (!Code(f[7]) || !Code(f[9]))) return false;
    if (f[10].empty() || f[10].size() > 5 || !Digits(f[10], f[10].size())) return false;
    // At most five digits get here, so strtol() cannot overflow; 65535 passes and 65536 is
    // refused.
    const long fee = std::strtol(f[10].c_str(), nullptr, 10);
    if (fee > 0xFFFF) return false;

    record.date = date[0] + "-" + date[1] + "-" + date[2];
    record.time = time[0] + ":" + time[1] + ":" + time[2];
    record.entryRouteName = Name(f[2]);
    record.entryRoute = f[3];
    record.entryGateName = Name(f[4]);
    record.entryGate = f[5];
    record.exitRouteName = Name(f[6]);
    record.exitRoute = f[7];
    record.exitGateName = Name(f[8]);
    record.exitGate = f[9];
    record.fee = fee;
    return true;
}

}  // namespace

SavedList ParseSavedList(std::string_view bytes, const std::string& device, const std::string& readAt) {
    SavedList list;
    int number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        std::string_view raw = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? bytes.size() : end + 1;
        // Left in place, the CR would make the header differ and would end up in the fee field,
        // which takes digits only.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++number;
        const std::string line = cp932::ToUtf8(raw);
        if (number == 1) {
            if (line != kHeader) return list;
            list.headerMatches = true;
            continue;
        }
        // Blank lines are skipped but still counted: header, record, blank, bad line, record gives
        // recordLines {2, 5} and rejectedLines {4}.
        if (line.empty()) continue;
        LedgerRecord record;
        if (!ParseRecord(line, record)) {
            list.rejectedLines.push_back(number);
            continue;
        }
        record.device = device;
        record.readAt = readAt;
        list.records.push_back(std::move(record));
        list.recordLines.push_back(number);
    }
    return list;
}
