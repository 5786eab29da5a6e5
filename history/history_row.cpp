/*
 * Turns a record into the texts of its list row. HistoryRowTexts builds a whole row for a new
 * record, while RouteGateColumns alone serves a switch between names and codes; the CSV export
 * uses the date and time forms too.
 */
#include "history/history_row.h"

#include "history/history_texts.h"

CString FormatHistoryNumber(int index) {
    CString number;
    // Index 0 gives 001 and index 99 gives 100; 999 gives 1000, as the width is only a minimum.
    number.Format("%03d", index + 1);
    return number;
}

CString FormatHistoryDate(const CString& date) {
    // Cuts by position: 20240131 becomes 2024, 01 and 31, each followed by its mark.
    return date.Mid(0, 4) + history_text::kYear + date.Mid(4, 2) + history_text::kMonth + date.Mid(6, 2) +
           history_text::kDay;
}

CString FormatHistoryTime(const CString& time) {
    return time.Mid(0, 2) + history_text::kHour + time.Mid(2, 2) + history_text::kMinute + time.Mid(4, 2) +
           history_text::kSecond;
}

CString FormatHistoryFee(const CString& fee) { return fee + history_text::kYen; }

std::array<CString, kRouteGateColumnCount> RouteGateColumns(const HistoryRecord& record, bool showNames) {
    if (showNames) return {record.entryRouteName, record.entryGateName, record.exitRouteName, record.exitGateName};
    return {record.entryRouteNumber, record.entryGateNumber, record.exitRouteNumber, record.exitGateNumber};
}

std::array<CString, kHistoryColumnCount> HistoryRowTexts(const HistoryRecord& record, int index, bool showNames) {
    const auto routeGate = RouteGateColumns(record, showNames);
    // The route and gate texts must land at index kFirstRouteGateColumn onwards, where Convert
    // rewrites them.
    return {FormatHistoryNumber(index), FormatHistoryDate(record.date), FormatHistoryTime(record.time),
            routeGate[0],               routeGate[1],                   routeGate[2],
            routeGate[3],               FormatHistoryFee(record.fee)};
}
