// Adding the main window's saved lists to the ledger, for the window's
// import button and tollvue-ledger import alike.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ledger/saved_list.h"

class LedgerFile;

struct ListImport {
    enum class Outcome { Added, Unreadable, NotAList, LedgerFailed };
    Outcome outcome = Outcome::Added;
    std::string cause;  // why the file could not be read, in the user's language
    int added = 0;
    int held = 0;  // the ledger had them already
    std::vector<RejectedLine> rejected;
};

// Reads path (only a regular file, and no larger than a saved list can be)
// and adds its records under vehicle in one transaction.
ListImport ImportSavedList(LedgerFile& ledger, const std::string& path, const std::string& vehicle,
                           std::chrono::sys_seconds readAt, bool japanese);

// Why an imported line was not taken.
const char* LineFaultText(LineFault fault, bool japanese);
