#include "database/route_gate_lookup.h"

#include "database/route_gate_parse.h"

const RouteGateEntry* FindRouteGate(const std::vector<RouteGateEntry>& entries, std::string_view routeCode,
                                    std::string_view gateCode) {
    if (!IsDecimalCode(routeCode) || !IsDecimalCode(gateCode)) return nullptr;
    const int routeNumber = ReadDecimalNumber(routeCode);
    const int gateNumber = ReadDecimalNumber(gateCode);
    for (const RouteGateEntry& entry : entries) {
        if (entry.routeNumber == routeNumber && entry.gateNumber == gateNumber) return &entry;
    }
    return nullptr;
}
