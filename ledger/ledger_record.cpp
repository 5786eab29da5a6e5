#include "ledger/ledger_record.h"

#include <cstdio>
#include <ctime>

#include "platform/codepage/cp932.h"
#include "protocol/history_fields.h"

namespace {

using namespace std::chrono;

// The window shows NONE for a code it cannot name; the ledger keeps no name.
std::optional<std::string> Name(const std::string& cp932Name) {
    if (cp932Name.empty() || cp932Name == "NONE") return std::nullopt;
    return cp932::ToUtf8(cp932Name);
}

// Digits only, exactly count of them.
std::optional<int> Number(std::string_view text, std::size_t count) {
    if (text.size() != count) return std::nullopt;
    int value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Every text a record is printed as fits in this.
using TextBuffer = char[96];

}  // namespace

RecordFault CheckDate(int year, int month, int day) {
    if (year < 2000 || year > 2063) return RecordFault::Date;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    return month >= 1 && day >= 1 && date.ok() ? RecordFault::None : RecordFault::Date;
}

RecordFault CheckTime(int hour, int minute, int second) {
    const bool ok = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    return ok ? RecordFault::None : RecordFault::Time;
}

std::optional<int> DecimalCode(unsigned bcd) {
    if (bcd > 0xFFFu) return std::nullopt;
    int value = 0;
    for (int shift = 8; shift >= 0; shift -= 4) {
        const unsigned digit = (bcd >> shift) & 0xFu;
        if (digit > 9) return std::nullopt;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

bool RecordFromFrame(const std::uint8_t* historyFrame, const FoundNames& names, sys_seconds readAt,
                     const std::string& device, const std::string& vehicle, LedgerRecord& record,
                     UnreadableRecord& unreadable) {
    const HistoryFields f = ReadHistoryFields(historyFrame);
    const std::optional<int> codes[4] = {DecimalCode(f.entryRoute), DecimalCode(f.entryGate), DecimalCode(f.exitRoute),
                                         DecimalCode(f.exitGate)};
    const char* reason = nullptr;
    if (CheckDate(f.year, f.month, f.day) != RecordFault::None) {
        reason = "date";
    } else if (CheckTime(f.hour, f.minute, f.second) != RecordFault::None) {
        reason = "time";
    } else if (!codes[0] || !codes[1] || !codes[2] || !codes[3]) {
        reason = "code";
    }
    if (reason != nullptr) {
        unreadable = {};
        unreadable.frame.assign(historyFrame + 2, historyFrame + 2 + kRecordBytes);
        TextBuffer text = {};
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %03x-%03x %03x-%03x %u", f.year, f.month, f.day,
                      f.hour, f.minute, f.second, f.entryRoute, f.entryGate, f.exitRoute, f.exitGate, f.fee);
        unreadable.text = text;
        unreadable.reason = reason;
        unreadable.readAt = readAt;
        unreadable.device = device;
        unreadable.vehicle = vehicle;
        return false;
    }
    record = {};
    record.date = year_month_day{std::chrono::year{f.year}, std::chrono::month{static_cast<unsigned>(f.month)},
                                 std::chrono::day{static_cast<unsigned>(f.day)}};
    record.time = hours{f.hour} + minutes{f.minute} + seconds{f.second};
    record.entry = {*codes[0], *codes[1]};
    record.exit = {*codes[2], *codes[3]};
    record.fee = f.fee;
    record.entryName = {Name(names.entryRoute), Name(names.entryGate)};
    if (!record.Barrier()) record.exitName = {Name(names.exitRoute), Name(names.exitGate)};
    record.frame.assign(historyFrame + 2, historyFrame + 2 + kRecordBytes);
    record.readAt = readAt;
    record.device = device;
    record.vehicle = vehicle;
    return true;
}

std::string IsoDate(const year_month_day& date) {
    TextBuffer text = {};
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string IsoMonth(const year_month_day& date) { return IsoDate(date).substr(0, 7); }

std::string IsoTime(seconds time) {
    const long long s = time.count();
    TextBuffer text = {};
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string IsoInstant(sys_seconds instant) {
    const sys_days day = floor<days>(instant);
    return IsoDate(year_month_day{day}) + "T" + IsoTime(instant - day) + "Z";
}

std::optional<year_month_day> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = Number(text.substr(0, 4), 4);
    const auto m = Number(text.substr(5, 2), 2);
    const auto d = Number(text.substr(8, 2), 2);
    if (!y || !m || !d) return std::nullopt;
    const year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                              std::chrono::day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::optional<seconds> ParseIsoTime(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto h = Number(text.substr(0, 2), 2);
    const auto m = Number(text.substr(3, 2), 2);
    const auto s = Number(text.substr(6, 2), 2);
    if (!h || !m || !s || CheckTime(*h, *m, *s) != RecordFault::None) return std::nullopt;
    return hours{*h} + minutes{*m} + seconds{*s};
}

std::optional<sys_seconds> ParseIsoInstant(std::string_view text) {
    // The server writes an instant as "2026-10-14 07:52:10+00" in UTC.
    const bool iso = text.size() == 20 && text[10] == 'T' && text[19] == 'Z';
    const bool server = text.size() == 22 && text[10] == ' ' && text.substr(19) == "+00";
    if (!iso && !server) return std::nullopt;
    const auto date = ParseIsoDate(text.substr(0, 10));
    const auto time = ParseIsoTime(text.substr(11, 8));
    if (!date || !time) return std::nullopt;
    return sys_days{*date} + *time;
}

std::string CodeText(int code) {
    TextBuffer text = {};
    std::snprintf(text, sizeof text, "%03d", code);
    return text;
}
