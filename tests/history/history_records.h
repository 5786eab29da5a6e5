// Records as the decoder gives them, for the history tests.
#pragma once

#include "history/history_record.h"

// Date, time, entry route and gate, exit route and gate, fee; no names.
inline HistoryRecord Decoded(const char* date, const char* time, const char* entryRoute, const char* entryGate,
                             const char* exitRoute, const char* exitGate, const char* fee) {
    HistoryRecord record;
    record.date = date;
    record.time = time;
    record.entryRouteNumber = entryRoute;
    record.entryGateNumber = entryGate;
    record.exitRouteNumber = exitRoute;
    record.exitGateNumber = exitGate;
    record.fee = fee;
    return record;
}

inline HistoryRecord Named(HistoryRecord record, const char* entryRoute, const char* entryGate, const char* exitRoute,
                           const char* exitGate) {
    record.entryRouteName = entryRoute;
    record.entryGateName = entryGate;
    record.exitRouteName = exitRoute;
    record.exitGateName = exitGate;
    return record;
}
