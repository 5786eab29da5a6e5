// One record as the ledger keeps it, typed: made once from a history frame
// or an imported line, and turned into text only where it leaves (the
// window's CSV, JSON, the statement, the server).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_sink.h"

// A road and a toll gate as the card codes them: three decimal digits each.
struct PlaceCode {
    int route = 0;
    int gate = 0;
    friend bool operator==(const PlaceCode&, const PlaceCode&) = default;
};

// The names of a place as read; absent when none was known.
struct PlaceName {
    std::optional<std::string> route;  // UTF-8
    std::optional<std::string> gate;
    friend bool operator==(const PlaceName&, const PlaceName&) = default;
};

inline constexpr std::size_t kRecordBytes = 27;  // the frame between its type and its checksum
using RecordBytes = std::vector<std::uint8_t>;

struct LedgerRecord {
    std::chrono::year_month_day date{};
    std::chrono::seconds time{0};  // since midnight, 0 to 86399
    PlaceCode entry;
    PlaceCode exit;  // equal to the entry at a barrier gate
    std::int64_t fee = 0;  // yen
    PlaceName entryName;
    PlaceName exitName;  // absent at a barrier gate
    RecordBytes frame;  // kRecordBytes from the unit; empty when imported
    std::chrono::sys_seconds readAt{};
    std::string device;   // the port's device, or import:<file name>
    std::string vehicle;  // empty for a private car

    // The window lists such a record without an exit.
    bool Barrier() const { return entry == exit; }
    friend bool operator==(const LedgerRecord&, const LedgerRecord&) = default;
};

// A frame whose date or time no calendar has, or whose codes are no
// decimal digits (a damaged card): kept as it came, never in a total.
struct UnreadableRecord {
    RecordBytes frame;  // empty for a line migrated from an older file
    std::string text;   // what could be read of it, for people
    std::string reason;
    std::chrono::sys_seconds readAt{};
    std::string device;
    std::string vehicle;
};

// Why a record cannot be kept as one; None when it can.
enum class RecordFault { None, Date, Time, Code, Fee };

// The card holds years 2000 to 2063 and fees up to 65535 yen.
RecordFault CheckDate(int year, int month, int day);
RecordFault CheckTime(int hour, int minute, int second);
// A BCD code as its decimal value; nullopt when a digit is 10 to 15.
std::optional<int> DecimalCode(unsigned bcd);

// A history frame (30 bytes) made into a record; false with unreadable
// filled when its date, time or codes are impossible.
bool RecordFromFrame(const std::uint8_t* historyFrame, const FoundNames& names, std::chrono::sys_seconds readAt,
                     const std::string& device, const std::string& vehicle, LedgerRecord& record,
                     UnreadableRecord& unreadable);

// Text forms where a record leaves: 2026-10-14, 07:52:10, 2026-10, and
// readAt as 2026-10-14T07:52:10Z.
std::string IsoDate(const std::chrono::year_month_day& date);
std::string IsoTime(std::chrono::seconds time);
std::string IsoMonth(const std::chrono::year_month_day& date);
std::string IsoInstant(std::chrono::sys_seconds instant);
// The reverse; nullopt for anything else, a date no calendar has included.
// An instant may also be as the server writes it in UTC (2026-10-14 07:52:10+00).
std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text);
std::optional<std::chrono::seconds> ParseIsoTime(std::string_view text);
std::optional<std::chrono::sys_seconds> ParseIsoInstant(std::string_view text);
// "110": a code as the window shows it.
std::string CodeText(int code);
