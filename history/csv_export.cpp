/*
 * Builds the saved history as one string: the header line, then a line for each held record, all
 * ended by bare line feeds. HistoryCsvFile passes the finished text through ToTextModeOutput once,
 * so the line builders must not add carriage returns themselves.
 */
#include "history/csv_export.h"

#include <algorithm>
#include <cstddef>

#include "history/history_row.h"
#include "history/history_texts.h"

namespace {

// Fields are written as "%s": a text ends at its first zero byte.
void AppendField(std::string& line, const char* text, char separator) {
    line += text;
    line += separator;
}

}  // namespace

std::string HistoryCsvHeaderLine() {
    std::string line;
    for (int i = 0; i < history_text::kCsvFieldCount; ++i) {
        // With 11 fields, indexes 0 to 9 are followed by a comma and index 10 by the line feed.
        AppendField(line, history_text::kCsvHeader[i], i + 1 < history_text::kCsvFieldCount ? ',' : '\n');
    }
    return line;
}

std::string HistoryCsvRecordLine(const HistoryRecord& record) {
    // The order here must match kCsvHeader, since titles and values are paired by position alone.
    const CString fields[history_text::kCsvFieldCount] = {
        FormatHistoryDate(record.date), FormatHistoryTime(record.time),
        record.entryRouteName,          record.entryRouteNumber,
        record.entryGateName,           record.entryGateNumber,
        record.exitRouteName,           record.exitRouteNumber,
        record.exitGateName,            record.exitGateNumber,
        record.fee,
    };
    std::string line;
    for (int i = 0; i < history_text::kCsvFieldCount; ++i) {
        AppendField(line, fields[i], i + 1 < history_text::kCsvFieldCount ? ',' : '\n');
    }
    return line;
}

std::string ToTextModeOutput(std::string_view text) {
    std::string out;
    // Room for one added byte in sixteen, 1600 to 1700; a text with more line feeds just grows
    // further.
    out.reserve(text.size() + text.size() / 16);
    for (const char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

std::string HistoryCsvFile(const std::vector<HistoryRecord>& records, int count) {
    std::string text = HistoryCsvHeaderLine();
    // Clear resets the window's count but leaves old records in the vector, so count, not the
    // size, marks the end.
    const int held = std::min(count, static_cast<int>(records.size()));
    for (int i = 0; i < held; ++i) text += HistoryCsvRecordLine(records[static_cast<std::size_t>(i)]);
    return ToTextModeOutput(text);
}
