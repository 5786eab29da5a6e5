// One kept record as a line of JSON for scripts (UTF-8): date and time as
// 2026-10-14 and 07:52:10, the four codes, the four names and the fee.
#pragma once

#include <string>

struct StoredRecord;

std::string RecordJsonLine(const StoredRecord& record);
