// Reading back the window's saved list (code page 932, CR LF or LF): the
// header line, then one record a line with the date and time as written
// for people (2026年10月14日, 07時52分10秒). No I/O here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_sink.h"

struct SavedList {
    bool headerMatches = false;  // false: not a saved list; nothing else is set
    std::vector<LedgerRecord> records;
    std::vector<int> recordLines;    // the line number of each record
    std::vector<int> rejectedLines;  // lines that are no record
};

// device and readAt are stamped on every record.
SavedList ParseSavedList(std::string_view bytes, const std::string& device, const std::string& readAt);
