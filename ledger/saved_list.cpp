#include "ledger/saved_list.h"

#include "platform/codepage/cp932.h"

namespace {

// The window's header line, as UTF-8.
constexpr std::string_view kHeader =
    "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
    "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金";
constexpr std::size_t kFieldCount = 11;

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

bool Number(std::string_view text, std::size_t count, int& value) {
    if (text.size() != count) return false;
    value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return true;
}

// Digits and marks in turn: "2026年10月14日" with widths {4, 2, 2} and
// marks {年, 月, 日} gives 2026, 10, 14.
bool Marked(std::string_view text, const std::size_t (&widths)[3], const std::string_view (&marks)[3], int parts[3]) {
    for (int i = 0; i < 3; ++i) {
        if (text.size() < widths[i] + marks[i].size() || !Number(text.substr(0, widths[i]), widths[i], parts[i]) ||
            text.substr(widths[i], marks[i].size()) != marks[i]) {
            return false;
        }
        text.remove_prefix(widths[i] + marks[i].size());
    }
    return text.empty();
}

// A code as the window writes it: three digits.
bool Code(const std::string& text, int& code) { return Number(text, 3, code); }

// The window writes NONE for a code it could not name; the ledger keeps no name.
std::optional<std::string> Name(const std::string& text) {
    if (text.empty() || text == "NONE") return std::nullopt;
    return text;
}

bool HasControl(const std::string& text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return true;
    }
    return false;
}

bool ParseRecord(const std::string& line, LedgerRecord& record, LineFault& fault) {
    const std::vector<std::string> f = Split(line);
    if (f.size() != kFieldCount) {
        fault = LineFault::Fields;
        return false;
    }
    // A name goes on to the server and into exports; none holds a NUL or a tab.
    for (const int name : {2, 4, 6, 8}) {
        if (HasControl(f[static_cast<std::size_t>(name)])) {
            fault = LineFault::Name;
            return false;
        }
    }
    int date[3] = {};
    int time[3] = {};
    if (!Marked(f[0], {4, 2, 2}, {"年", "月", "日"}, date) || CheckDate(date[0], date[1], date[2]) != RecordFault::None) {
        fault = LineFault::Date;
        return false;
    }
    if (!Marked(f[1], {2, 2, 2}, {"時", "分", "秒"}, time) || CheckTime(time[0], time[1], time[2]) != RecordFault::None) {
        fault = LineFault::Time;
        return false;
    }
    // The exit is empty as a whole when it equals the entry.
    const bool barrier = f[6].empty() && f[7].empty() && f[8].empty() && f[9].empty();
    PlaceCode entry;
    PlaceCode exit;
    if (!Code(f[3], entry.route) || !Code(f[5], entry.gate) ||
        (!barrier && (!Code(f[7], exit.route) || !Code(f[9], exit.gate)))) {
        fault = LineFault::Code;
        return false;
    }
    int fee = 0;
    if (f[10].empty() || f[10].size() > 5 || !Number(f[10], f[10].size(), fee) || fee > 65535) {
        fault = LineFault::Fee;
        return false;
    }
    using namespace std::chrono;
    record.date = year_month_day{std::chrono::year{date[0]}, std::chrono::month{static_cast<unsigned>(date[1])},
                                 std::chrono::day{static_cast<unsigned>(date[2])}};
    record.time = hours{time[0]} + minutes{time[1]} + seconds{time[2]};
    record.entry = entry;
    record.exit = barrier ? entry : exit;
    record.fee = fee;
    record.entryName = {Name(f[2]), Name(f[4])};
    if (!record.Barrier()) record.exitName = {Name(f[6]), Name(f[8])};
    return true;
}

}  // namespace

SavedList ParseSavedList(std::string_view bytes, const std::string& device, std::chrono::sys_seconds readAt,
                         const std::string& vehicle) {
    SavedList list;
    int number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        std::string_view raw = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++number;
        const std::string line = cp932::ToUtf8(raw);
        if (number == 1) {
            if (line != kHeader) return list;
            list.headerMatches = true;
            continue;
        }
        if (line.empty()) continue;
        LedgerRecord record;
        LineFault fault = LineFault::Fields;
        if (!ParseRecord(line, record, fault)) {
            list.rejected.push_back({number, fault});
            continue;
        }
        record.device = device;
        record.readAt = readAt;
        record.vehicle = vehicle;
        list.records.push_back(std::move(record));
        list.recordLines.push_back(number);
    }
    return list;
}
