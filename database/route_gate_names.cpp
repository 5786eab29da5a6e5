#include "database/route_gate_names.h"

#include "database/route_gate_entry.h"
#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"

RouteGateNames::RouteGateNames() = default;
RouteGateNames::~RouteGateNames() = default;

bool RouteGateNames::Load(std::FILE* file, const std::function<void(int lineNumber)>& reportLine) {
    return ReadRouteGateFile(file, m_entries, reportLine);
}

std::size_t RouteGateNames::Count() const { return m_entries.size(); }

RouteGateNamePair RouteGateNames::Lookup(std::string_view routeCode, std::string_view gateCode) const {
    const RouteGateEntry* entry = FindRouteGate(m_entries, routeCode, gateCode);
    if (entry == nullptr) return {kNoRouteGateName, kNoRouteGateName};
    return {entry->routeName.GetString(), entry->gateName.GetString()};
}
