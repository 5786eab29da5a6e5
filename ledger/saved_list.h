// Reading back the window's saved list (code page 932, CR LF or LF): the
// header line, then one record a line with the date and time as written
// for people (2026年10月14日, 07時52分10秒). Each line is checked as the card
// could have held it. No I/O here.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_record.h"

enum class LineFault {
    Fields,  // not eleven fields
    Date,    // no such day, or a year the card cannot hold
    Time,
    Code,    // not three decimal digits
    Fee,     // not 0 to 65535
    Name,    // holds a control character
};

struct RejectedLine {
    int line = 0;
    LineFault fault = LineFault::Fields;
};

struct SavedList {
    bool headerMatches = false;  // false: not a saved list; nothing else is set
    std::vector<LedgerRecord> records;
    std::vector<int> recordLines;  // the line number of each record
    std::vector<RejectedLine> rejected;
};

// device, readAt and vehicle are stamped on every record.
SavedList ParseSavedList(std::string_view bytes, const std::string& device, std::chrono::sys_seconds readAt,
                         const std::string& vehicle);
