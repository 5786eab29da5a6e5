#include "database/route_gate_names.h"

#include <algorithm>

#include "database/route_gate_entry.h"
#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"

namespace {

// A database holds a few hundred kilobytes; a file far larger is none.
constexpr std::size_t kMostDatabaseBytes = std::size_t{64} * 1024 * 1024;

}  // namespace

RouteGateNames::RouteGateNames() = default;
RouteGateNames::~RouteGateNames() = default;

bool RouteGateNames::Load(std::FILE* file, const std::function<void(int lineNumber)>& reportLine) {
    std::size_t left = kMostDatabaseBytes;
    bool tooLarge = false;
    TextModeReader reader([&](char* buffer, std::size_t size) -> std::size_t {
        if (left == 0) {
            char probe = 0;
            tooLarge = std::fread(&probe, 1, 1, file) == 1;
            return 0;
        }
        const std::size_t got = std::fread(buffer, 1, std::min(size, left), file);
        left -= got;
        return got;
    });
    std::vector<RouteGateEntry> entries;
    ReadRouteGateEntries(reader, entries, reportLine);
    if (tooLarge) return false;
    m_entries = std::move(entries);
    return true;
}

std::size_t RouteGateNames::Count() const { return m_entries.size(); }

RouteGateNamePair RouteGateNames::Lookup(std::string_view routeCode, std::string_view gateCode) const {
    const RouteGateEntry* entry = FindRouteGate(m_entries, routeCode, gateCode);
    if (entry == nullptr) return {kNoRouteGateName, kNoRouteGateName};
    return {entry->routeName.GetString(), entry->gateName.GetString()};
}
