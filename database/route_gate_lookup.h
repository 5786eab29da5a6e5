// Finding the names of a route and toll-gate code pair.
#pragma once

#include <string_view>
#include <vector>

#include "database/route_gate_entry.h"

// What a route or gate without an entry is called.
inline constexpr const char kNoRouteGateName[] = "NONE";

// The two code texts as the numbers an entry holds; false when either has
// anything but decimal digits in it (a decoded code is three hexadecimal
// digits), and then it matches nothing.
bool ReadRouteGateCodes(std::string_view routeCode, std::string_view gateCode, int& routeNumber, int& gateNumber);

// The first entry, in file order, for the two code texts read as decimal
// numbers; null when there is none.
const RouteGateEntry* FindRouteGate(const std::vector<RouteGateEntry>& entries, std::string_view routeCode,
                                    std::string_view gateCode);
