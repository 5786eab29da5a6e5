// The ledger's place on the disk: its folder made readable by its owner
// only, the file made 0600 before SQLite opens it (it is a travel history),
// and only a regular file taken for one. The operating system's part of the
// ledger, apart from the rest.
#pragma once

#include <string>

#include "ledger/ledger_problem.h"

// LedgerProblem::None when path is a regular file (made when missing and
// create is set); otherwise why not, with detail in the system's words.
LedgerProblem PrepareLedgerPlace(const std::string& path, bool create, std::string& detail);
