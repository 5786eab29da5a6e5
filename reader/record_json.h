// One kept record as a line of JSON for scripts (UTF-8): date and time as
// 2026-10-14 and 07:52:10, the four codes, the four names, the fee and the
// vehicle it was read for (empty for a private car). The keys are in
// alphabetical order.
#pragma once

#include <string>

struct StoredRecord;

// vehicle is UTF-8.
std::string RecordJsonLine(const StoredRecord& record, const std::string& vehicle);
