// The texts of a history list row.
#pragma once

#include <array>

#include "history/history_record.h"

inline constexpr int kHistoryColumnCount = 8;
// Subitems 3 to 6 show names or codes.
inline constexpr int kFirstRouteGateColumn = 3;
inline constexpr int kRouteGateColumnCount = 4;

// "%03d" of index + 1: 001, 002, ...
CString FormatHistoryNumber(int index);
// Characters 0-3, year mark, 4-5, month mark, 6-7, day mark.
CString FormatHistoryDate(const CString& date);
// Characters 0-1, hour mark, 2-3, minute mark, 4-5, second mark.
CString FormatHistoryTime(const CString& time);
// The fee and the yen mark.
CString FormatHistoryFee(const CString& fee);

// Entry route, entry gate, exit route, exit gate: names or codes.
std::array<CString, kRouteGateColumnCount> RouteGateColumns(const HistoryRecord& record, bool showNames);

// Subitems 0 to 7 of the row of record index.
std::array<CString, kHistoryColumnCount> HistoryRowTexts(const HistoryRecord& record, int index, bool showNames);
