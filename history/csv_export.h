// The saved file's bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_record.h"

// The header line, ended by a line feed.
std::string HistoryCsvHeaderLine();
// The eleven fields of a record, names before codes, ended by a line feed.
std::string HistoryCsvRecordLine(const HistoryRecord& record);

// Every line feed becomes CR LF, as a file written in text mode on the
// original platform gets it.
std::string ToTextModeOutput(std::string_view text);

// The whole file: the header and the first count records, each line ended
// by CR LF.
std::string HistoryCsvFile(const std::vector<HistoryRecord>& records, int count);
