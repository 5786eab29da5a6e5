#include "database/route_gate_loader.h"

#include <climits>
#include <string>
#include <utility>

#include "database/route_gate_parse.h"

void ReadRouteGateEntries(TextModeReader& reader, std::vector<RouteGateEntry>& entries,
                          const std::function<void(int lineNumber)>& reportLine) {
    std::string piece;
    int lineNumber = 1;
    while (reader.ReadPiece(piece)) {
        RouteGateEntry entry;
        switch (ParseDatabaseLine(piece, entry)) {
        case DatabaseLineKind::Accepted:
            entries.push_back(std::move(entry));
            break;
        case DatabaseLineKind::Reported:
            if (reportLine) reportLine(lineNumber);
            break;
        case DatabaseLineKind::Empty:
        case DatabaseLineKind::Dropped:
            break;
        }
        if (lineNumber < INT_MAX) ++lineNumber;
    }
}
