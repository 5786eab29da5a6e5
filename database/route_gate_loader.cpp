/*
 * Feeds each piece from the reader to ParseDatabaseLine and keeps, reports or skips it by the kind
 * returned. The file version adds a size limit around the same loop and leaves closing the file to
 * the caller.
 */
#include "database/route_gate_loader.h"

#include <algorithm>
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
            // An empty std::function throws when called, so this test lets a caller pass none.
            if (reportLine) reportLine(lineNumber);
            break;
        case DatabaseLineKind::Empty:
        case DatabaseLineKind::Dropped:
            break;
        }
        // Stops at the largest int, since signed overflow is undefined.
        if (lineNumber < INT_MAX) ++lineNumber;
    }
}

namespace {

// A database holds a few hundred kilobytes.
constexpr long kMostDatabaseBytes = 64L * 1024 * 1024;

}  // namespace

bool ReadRouteGateFile(std::FILE* file, std::vector<RouteGateEntry>& entries,
                       const std::function<void(int lineNumber)>& reportLine) {
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) > kMostDatabaseBytes ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    long left = kMostDatabaseBytes;
    TextModeReader reader([file, &left](char* buffer, std::size_t size) {
        // Never asks for more than is left, so the count cannot go below zero; at zero, fread
        // returns 0 as at the file's end.
        const std::size_t got = std::fread(buffer, 1, std::min(size, static_cast<std::size_t>(left)), file);
        left -= static_cast<long>(got);
        return got;
    });
    entries.clear();
    ReadRouteGateEntries(reader, entries, reportLine);
    return true;
}
