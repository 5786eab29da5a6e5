// The one place where the window and the commands reach the fleet's server.
#pragma once

#include <memory>
#include <string>

#include "ledger/ledger_problem.h"
#include "ledger/ledger_queries.h"

// The server's query interface for a libpq service name or connection
// string, in a read-only session; null with failure set when it cannot be
// had. failure.problem stays None (and the result null) in a build that
// has no server side.
std::unique_ptr<LedgerQueries> OpenServiceQueries(const std::string& service, LedgerFailure& failure);
