/*
 * Turns both codes into numbers, then scans the entries from the front, so the first of several
 * duplicates wins.
 */
#include "database/route_gate_lookup.h"

#include "database/route_gate_parse.h"

bool ReadRouteGateCodes(std::string_view routeCode, std::string_view gateCode, int& routeNumber, int& gateNumber) {
    // Both codes are checked before either output is written, so a refusal leaves both numbers
    // untouched.
    if (!IsDecimalCode(routeCode) || !IsDecimalCode(gateCode)) return false;
    routeNumber = ReadDecimalNumber(routeCode);
    gateNumber = ReadDecimalNumber(gateCode);
    return true;
}

const RouteGateEntry* FindRouteGate(const std::vector<RouteGateEntry>& entries, std::string_view routeCode,
                                    std::string_view gateCode) {
    int routeNumber = 0;
    int gateNumber = 0;
    if (!ReadRouteGateCodes(routeCode, gateCode, routeNumber, gateNumber)) return nullptr;
    for (const RouteGateEntry& entry : entries) {
        // Points into the caller's vector, so it lasts only until that vector changes.
        if (entry.routeNumber == routeNumber && entry.gateNumber == gateNumber) return &entry;
    }
    return nullptr;
}
