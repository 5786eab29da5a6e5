// Opening a ledger to read: the file on this PC (brought up to date when it
// is older) or the fleet's shared PostgreSQL database. Either way what the
// window and the commands get is the one query interface.
#pragma once

#include <memory>
#include <string>

#include "ledger/ledger_problem.h"
#include "ledger/ledger_queries.h"

class LedgerFile;

struct LedgerSource {
    std::unique_ptr<LedgerFile> file;  // null for the server
    std::unique_ptr<LedgerQueries> queries;
    LedgerFailure failure;  // problem None when queries is set
    std::string where;      // the file, or the service's name (never a password)
    bool upgraded = false;  // an older file, brought up to date by this open
    int merged = 0;         // duplicates an older file held, merged when it was brought up to date
    int movedUnreadable = 0;

    LedgerSource();
    ~LedgerSource();
    LedgerSource(LedgerSource&&) noexcept;
    LedgerSource& operator=(LedgerSource&&) noexcept;
    bool ok() const { return queries != nullptr; }
};

// A ledger file that is there; refused: a missing file, one that is no
// ledger, one written by a newer program.
LedgerSource OpenLedgerFileSource(const std::string& path);

// service: a libpq service name or a connection string. The server's query
// interface is made by OpenServiceQueries (ledger_service.cpp); a build
// without it says so.
LedgerSource OpenLedgerServiceSource(const std::string& service);

// What went wrong, for the user, in their language.
std::string LedgerFailureMessage(const LedgerFailure& failure, bool japanese);
// "3 records that an older ledger held twice were merged", or "".
std::string MergedMessage(const LedgerSource& source, bool japanese);
