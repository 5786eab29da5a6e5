// The window's LookupRouteGate member; the logic is in database/route_gate_lookup.cpp.
#include "app/tollvue_dialog.h"
#include "database/route_gate_lookup.h"

// Copies the names of the entry found for two codes into the caller's strings. Without an entry
// both get the same fallback text, so neither keeps its earlier value.
void CTollvueDialog::LookupRouteGate(CString routeNumber, CString gateNumber, CString& routeName,
                                     CString& gateName) {
    const RouteGateEntry* entry = FindRouteGate(routeGateEntries, routeNumber.GetString(), gateNumber.GetString());
    if (entry == nullptr) {
        routeName = kNoRouteGateName;
        gateName = kNoRouteGateName;
    } else {
        routeName = entry->routeName;
        gateName = entry->gateName;
    }
}
