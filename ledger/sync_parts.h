// What the records' and the marks' halves of a sync share: how a failed
// statement is reported, and a batch sent again in parts to find the rows
// the server refuses for their values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_queries.h"

class PgConnection;

// A record for the user: its date, time, entry and exit, and its id in
// the ledger file.
std::string RecordText(const KeptRecord& kept);

// The order of the server's key among one vehicle's records. Each batch
// goes in it, so that the server locks its rows in that order: two PCs
// of a vehicle sending the same records (or their marks) at once then
// never wait for each other in a circle.
bool KeyBefore(const LedgerRecord& a, const LedgerRecord& b);

// The report of a statement the server did not take; always false.
bool ServerFailedReport(const PgConnection& server, SyncReport& report);
// A refusal that belongs to the values of a row (a data exception or a
// broken rule), not to the connection or the login.
bool ValuesFault(const PgConnection& server);

// Runs send(begin, end) over [0, count) in the transaction open, each part
// under a savepoint; a part the server refuses for its values is rolled
// back and halved, down to single rows, each then given to refuse with
// the server's reason. False with the report set when the server fails
// otherwise (what was refused meanwhile is not told: never tried to the
// end). send returns false when its statement failed.
bool SendInParts(PgConnection& server, std::size_t count, const std::function<bool(std::size_t, std::size_t)>& send,
                 const std::function<void(std::size_t, const std::string&)>& refuse, SyncReport& report);
