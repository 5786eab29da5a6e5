// One line of the route and toll-gate database, and the number reading
// that the file and the lookup share.
#pragma once

#include <string_view>

#include "database/route_gate_entry.h"

// The text without its trailing space, tab, LF, VT, FF and CR. Code page 932
// double-byte characters are stepped over whole, so a full-width space
// (81 40) stays and a trail byte is never taken for white space.
std::string_view TrimTrailingWhiteSpace(std::string_view text);

// Leading white space, an optional sign, decimal digits; stops at anything
// else; no digits gives 0. Values beyond int saturate.
int ReadDecimalNumber(std::string_view text);

// True for a non-empty text of decimal digits only.
bool IsDecimalCode(std::string_view text);

struct DatabaseFields {
    std::string_view routeName;
    std::string_view gateName;
    std::string_view routeNumber;
    std::string_view gateNumber;
};

// The first four comma-separated fields. A line with fewer repeats its last
// field; anything after a fourth comma is ignored.
DatabaseFields CutDatabaseFields(std::string_view line);

enum class DatabaseLineKind {
    Empty,     // nothing but white space
    Accepted,  // both numbers non-zero: an entry
    Dropped,   // a number is 0, but a name is given (a header or a note)
    Reported,  // a number is 0 and both names are empty
};

// Parses one piece as the reader gives it. The entry is filled for every
// kind but Empty.
DatabaseLineKind ParseDatabaseLine(std::string_view piece, RouteGateEntry& entry);
