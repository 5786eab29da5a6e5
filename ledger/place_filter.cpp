// A road or gate filter made from what the user typed and the current
// database's names.
#include <algorithm>
#include <cctype>

#include "database/route_gate_names.h"
#include "ledger/ledger_queries.h"
#include "platform/codepage/cp932.h"

namespace {

// As the databases' LIKE compares: ASCII letters without case, the rest as they are.
std::string Folded(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

PlaceFilter MakePlaceFilter(const std::string& text, const RouteGateNames* database) {
    PlaceFilter filter;
    filter.text = Trimmed(text);
    if (filter.text.empty()) return filter;
    // "5" finds road 005, not 150.
    if (filter.text.size() <= 4 && std::all_of(filter.text.begin(), filter.text.end(),
                                                [](char ch) { return ch >= '0' && ch <= '9'; })) {
        filter.number = std::stoi(filter.text);
    }
    if (database == nullptr) return filter;
    const std::string wanted = Folded(filter.text);
    database->ForEachPlace([&](int route, int gate, const RouteGateNamePair& names) {
        if (route < 0 || route > 999 || gate < 0 || gate > 999) return;
        const int place = route * 1000 + gate;
        filter.knownPlaces.push_back(place);
        if (Folded(cp932::ToUtf8(names.route)).find(wanted) != std::string::npos ||
            Folded(cp932::ToUtf8(names.gate)).find(wanted) != std::string::npos) {
            filter.namedPlaces.push_back(place);
        }
    });
    std::sort(filter.knownPlaces.begin(), filter.knownPlaces.end());
    std::sort(filter.namedPlaces.begin(), filter.namedPlaces.end());
    return filter;
}
