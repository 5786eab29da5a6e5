/*
 * Decides whether a received record is already held and shapes a new one for storing.
 * IsSameHistory relies on what DropExitWhenSameAsEntry did to the stored side, so the two must
 * change together. A caller searches first, copies with DecodedFields, adds names, and drops a
 * repeated exit last.
 */
#include "history/duplicate_rule.h"

#include <algorithm>
#include <cstddef>

bool EntryEqualsExit(const HistoryRecord& record) {
    return record.entryRouteNumber == record.exitRouteNumber && record.entryGateNumber == record.exitGateNumber;
}

bool IsSameHistory(const HistoryRecord& received, const HistoryRecord& stored) {
    const bool sameEntry = received.date == stored.date && received.time == stored.time &&
                           received.entryRouteNumber == stored.entryRouteNumber &&
                           received.entryGateNumber == stored.entryGateNumber;
    if (!sameEntry) return false;
    const bool testA =
        received.exitRouteNumber == stored.exitRouteNumber && received.exitGateNumber == stored.exitGateNumber;
    // Received with entry 1/2 and exit 1/2, the stored copy has an empty exit, so testA fails
    // although it is the same record. The received record's own codes settle it, whatever exit the
    // stored one has.
    return testA || EntryEqualsExit(received);
}

int FindStoredHistory(const std::vector<HistoryRecord>& records, int count, const HistoryRecord& received) {
    const int held = std::min(count, static_cast<int>(records.size()));
    for (int i = 0; i < held; ++i) {
        if (IsSameHistory(received, records[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

HistoryRecord DecodedFields(const HistoryRecord& received) {
    HistoryRecord stored;
    stored.date = received.date;
    stored.time = received.time;
    stored.entryRouteNumber = received.entryRouteNumber;
    stored.entryGateNumber = received.entryGateNumber;
    stored.exitRouteNumber = received.exitRouteNumber;
    stored.exitGateNumber = received.exitGateNumber;
    stored.fee = received.fee;
    return stored;
}

void DropExitWhenSameAsEntry(HistoryRecord& record) {
    // Codes are compared as text, so "01" and "1" differ and such an exit stays.
    if (!EntryEqualsExit(record)) return;
    record.exitRouteNumber.Empty();
    record.exitRouteName.Empty();
    record.exitGateNumber.Empty();
    record.exitGateName.Empty();
}
