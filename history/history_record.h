#pragma once

#include "platform/afx/afx.h"

// One toll-usage record as eleven texts. Decoding fills the numbers, the
// date, the time and the fee; the history table adds the names.
struct HistoryRecord {
    CString date;  // 8 digits, year month day
    CString time;  // 6 digits, hour minute second
    CString entryRouteNumber;
    CString entryRouteName;
    CString entryGateNumber;
    CString entryGateName;
    CString exitRouteNumber;
    CString exitRouteName;
    CString exitGateNumber;
    CString exitGateName;
    CString fee;  // yen, decimal, no unit
};
