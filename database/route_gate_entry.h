#pragma once

#include "platform/afx/afx.h"

// One line of the route and toll-gate database.
struct RouteGateEntry {
    int routeNumber = 0;
    int gateNumber = 0;
    CString routeName;
    CString gateName;
};
