// Naming a road and gate in the route and toll-gate database: the line of
// those numbers that the window reads first is replaced, or a line is added.
// The database is code page 932 with CR LF, as the main window reads it.
// Pure: bytes in, bytes out.
#pragma once

#include <string>

enum class NamingFault {
    None,
    Empty,          // a name is empty
    Comma,          // the database has no quoting
    Control,        // a control character
    NotInCodePage,  // a character code page 932 lacks
    TooManyLines,   // the database holds at most 2000 lines
};

inline constexpr int kDatabaseLines = 2000;

// database: the file's bytes ("" when there is none). route and gate are
// UTF-8. On success database holds the new bytes.
NamingFault NamePlace(std::string& database, int routeNumber, int gateNumber, const std::string& route,
                      const std::string& gate);

// Names a road in every line of the database that has it; false (and
// database as it was) when none has, or with fault set when the name
// cannot be kept.
bool NameRoad(std::string& database, int roadNumber, const std::string& road, NamingFault& fault);

// Whether a name can go into the database at all.
NamingFault CheckName(const std::string& name);

const char* NamingFaultText(NamingFault fault);  // Japanese, for the window
