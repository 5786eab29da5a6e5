// The route and toll-gate database for a front end without the window: the
// same lines, the same dropped-line rule and the same lookup as the
// window's, in plain C++. Names are code page 932 bytes, as in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RouteGateEntry;

struct RouteGateNamePair {
    std::string route;
    std::string gate;
};

class RouteGateNames {
public:
    RouteGateNames();
    ~RouteGateNames();
    RouteGateNames(const RouteGateNames&) = delete;
    RouteGateNames& operator=(const RouteGateNames&) = delete;

    // Reads the open file as the window reads its database; false for a
    // file larger than any database. reportLine gets the number of each
    // dropped line whose two names are empty.
    bool Load(std::FILE* file, const std::function<void(int lineNumber)>& reportLine);

    std::size_t Count() const;
    // The first entry's names for the two codes; "NONE" for both when no
    // entry has them.
    RouteGateNamePair Lookup(std::string_view routeCode, std::string_view gateCode) const;
    // The same for numbers; false when no entry has them.
    bool Find(int route, int gate, RouteGateNamePair& names) const;
    // The name of the first entry of a route; false when none has it.
    bool FindRoute(int route, std::string& name) const;
    // The first entry of each pair of numbers, in no set order.
    void ForEachPlace(const std::function<void(int route, int gate, const RouteGateNamePair& names)>& visit) const;

private:
    std::vector<RouteGateEntry> m_entries;
    // The first entry of each pair of numbers: a record is named without
    // going through the whole file.
    std::unordered_map<std::uint64_t, std::size_t> m_firstByNumbers;
    std::unordered_map<int, std::size_t> m_firstByRoute;
};
