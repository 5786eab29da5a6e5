// The route and toll-gate database read line by line into its entries.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "database/route_gate_entry.h"
#include "database/text_mode_reader.h"

// Appends every accepted line, in file order, to entries. reportLine gets
// the number of each dropped line whose two names are both empty, at the
// moment it is read; every line read counts, empty ones too.
void ReadRouteGateEntries(TextModeReader& reader, std::vector<RouteGateEntry>& entries,
                          const std::function<void(int lineNumber)>& reportLine);

// The same for an open file, read from its start. A file larger than any
// database (a link to /dev/zero, say) is refused before a line is read: the
// result is false and entries stay as they were. Should the file grow while
// it is read, reading stops at that size.
bool ReadRouteGateFile(std::FILE* file, std::vector<RouteGateEntry>& entries,
                       const std::function<void(int lineNumber)>& reportLine);
