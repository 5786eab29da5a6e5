#include "database/route_gate_names.h"

#include "database/route_gate_entry.h"
#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"

namespace {

std::uint64_t NumbersKey(int route, int gate) {
    // The gate goes through 32 bits unsigned, or a negative one would spread its sign over the
    // route's half.
    return (std::uint64_t{static_cast<std::uint32_t>(route)} << 32) | static_cast<std::uint32_t>(gate);
}

}  // namespace

RouteGateNames::RouteGateNames() = default;
RouteGateNames::~RouteGateNames() = default;

bool RouteGateNames::Load(std::FILE* file, const std::function<void(int lineNumber)>& reportLine) {
    const bool read = ReadRouteGateFile(file, m_entries, reportLine);
    m_firstByNumbers.clear();
    m_firstByRoute.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_firstByNumbers.emplace(NumbersKey(m_entries[i].routeNumber, m_entries[i].gateNumber), i);
        m_firstByRoute.emplace(m_entries[i].routeNumber, i);
    }
    return read;
}

std::size_t RouteGateNames::Count() const { return m_entries.size(); }

RouteGateNamePair RouteGateNames::Lookup(std::string_view routeCode, std::string_view gateCode) const {
    int routeNumber = 0;
    int gateNumber = 0;
    if (!ReadRouteGateCodes(routeCode, gateCode, routeNumber, gateNumber)) return {kNoRouteGateName, kNoRouteGateName};
    const auto found = m_firstByNumbers.find(NumbersKey(routeNumber, gateNumber));
    if (found == m_firstByNumbers.end()) return {kNoRouteGateName, kNoRouteGateName};
    const RouteGateEntry& entry = m_entries[found->second];
    return {entry.routeName.GetString(), entry.gateName.GetString()};
}

bool RouteGateNames::Find(int route, int gate, RouteGateNamePair& names) const {
    const auto found = m_firstByNumbers.find(NumbersKey(route, gate));
    if (found == m_firstByNumbers.end()) return false;
    const RouteGateEntry& entry = m_entries[found->second];
    names = {entry.routeName.GetString(), entry.gateName.GetString()};
    return true;
}

bool RouteGateNames::FindRoute(int route, std::string& name) const {
    const auto found = m_firstByRoute.find(route);
    if (found == m_firstByRoute.end()) return false;
    name = m_entries[found->second].routeName.GetString();
    return true;
}

void RouteGateNames::ForEachPlace(
    const std::function<void(int route, int gate, const RouteGateNamePair& names)>& visit) const {
    for (const auto& [key, index] : m_firstByNumbers) {
        const RouteGateEntry& entry = m_entries[index];
        visit(entry.routeNumber, entry.gateNumber, {entry.routeName.GetString(), entry.gateName.GetString()});
    }
}
