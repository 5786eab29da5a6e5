// The marks' half of a sync, after the records on the same connection:
// the marks of every record whose marks changed since they were last
// sent, in batches, each one statement that changes a server row only
// where the marks sent are at least as new as the server's (none counts
// as oldest). A mark is marked sent in the file only after the server's
// COMMIT, and only where the server holds its record: the marks of a
// record it does not hold yet go with a later sync.
#pragma once

#include "ledger/fleet_sync.h"

class LedgerFile;
class PgConnection;

// Only the marks of report.vehicle's records go; the rest are counted
// per vehicle. On a failure report.outcome and detail say why.
void SyncMarks(PgConnection& server, LedgerFile& ledger, int batch, SyncReport& report);
