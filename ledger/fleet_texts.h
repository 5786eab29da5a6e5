// What the front ends say about the fleet server, in Japanese or English:
// the lead-ins are ours; what follows them is the server's, libpq's or the
// file's own words, and a connection is always shown without a password.
#pragma once

#include <string>
#include <vector>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_sync.h"

// "120 sent, 3 already on the server": what the server committed; with
// "; 5 marks sent" when marks were sent (how many the server took).
std::string SyncCountsText(const SyncReport& report, bool japanese);
// A line for each thing the user must know beyond the counts: records the
// server refused, records of other vehicles, the failure that ended it.
std::vector<std::string> SyncProblemLines(const SyncReport& report, bool japanese);
std::string FleetAdminText(const FleetAdminReport& report, bool japanese);
