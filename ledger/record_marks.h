// Changing what the driver says of records (use, purpose, note, hidden) and
// deleting records, in the ledger file; and what the fleet's sync needs to
// send the marks on: the records whose marks changed since it last did.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ledger/ledger_queries.h"

class LedgerFile;

// The marks to set; what is not set stays as it is. An empty purpose or
// note clears it.
struct MarkChange {
    std::optional<RecordUse> use;
    std::optional<std::string> purpose;
    std::optional<std::string> note;
    std::optional<bool> hidden;
    bool Empty() const { return !use && !purpose && !note && !hidden; }
};

// False with file.Failure() set. changed counts the records whose marks
// became different (a record that had them already is not counted).
bool MarkRecords(LedgerFile& file, const RecordSelection& selection, const MarkChange& change,
                 std::chrono::sys_seconds now, std::int64_t& changed);
bool MarkRecordIds(LedgerFile& file, std::span<const std::int64_t> ids, const MarkChange& change,
                   std::chrono::sys_seconds now, std::int64_t& changed);

// Records gone for good (a wrong record, a private one).
bool CountRecords(LedgerFile& file, const RecordSelection& selection, std::int64_t& count);
bool DeleteRecords(LedgerFile& file, const RecordSelection& selection, std::int64_t& deleted);
bool DeleteRecordIds(LedgerFile& file, std::span<const std::int64_t> ids, std::int64_t& deleted);

// For the sync: the records after the id given whose marks changed and are
// not on the server yet (marks_synced = 0), in the order they were kept;
// readable is false for a row of a damaged file (only its id is good).
// visit returns false to stop.
bool EachUnsentMarks(LedgerFile& file, std::int64_t after,
                     const std::function<bool(const KeptRecord&, bool readable)>& visit);

struct SentMarks {
    std::int64_t id = 0;
    RecordMarks marks;  // as they were sent
};
// The server has these records' marks as they were sent; a record whose
// marks changed since (in the same second, too) stays to be sent. In one
// transaction: on failure none is marked.
bool MarksSent(LedgerFile& file, std::span<const SentMarks> sent);
