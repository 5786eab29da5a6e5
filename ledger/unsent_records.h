// The ledger file's side of a sync: the records not sent yet, in the order
// they were kept, and their mark once the server has committed them. On a
// connection of the sync's own, beside the writer's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/ledger_queries.h"

struct UnsentRecord {
    KeptRecord kept;
    bool readable = true;  // false: a row of a damaged file, never sent
};

// Up to limit records of vehicle after the id given, oldest first; false
// with the file's Failure() set.
bool ReadUnsent(LedgerFile& file, const std::string& vehicle, std::int64_t after, int limit,
                std::vector<UnsentRecord>& records);
// Records not sent yet that were read under another vehicle than this one.
bool CountUnsentOfOthers(LedgerFile& file, const std::string& vehicle,
                         std::vector<std::pair<std::string, std::int64_t>>& counts);
// The records of vehicle after the id given up to last, but those left
// out, in one statement; on failure none is marked. The ledger's ids only
// grow, so a record kept meanwhile is never among them.
bool MarkSent(LedgerFile& file, const std::string& vehicle, std::int64_t after, std::int64_t last,
              std::span<const std::int64_t> leftOut);
