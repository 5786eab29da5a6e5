// Why the ledger could not be opened or written, as every front end tells it.
#pragma once

#include <string>

enum class LedgerProblem {
    None,
    CannotOpen,    // no such folder, no permission, not a regular file
    ReadOnly,
    DiskFull,
    Locked,        // another program holds it
    Corrupt,
    NotLedger,     // some other file
    NewerVersion,  // written by a later version of the program
    WriteFailed,   // any other failure
    Missing,       // opened for reading only, and there is none
};

struct LedgerFailure {
    std::string file;  // UTF-8
    LedgerProblem problem = LedgerProblem::None;
    std::string detail;  // the database's own words, UTF-8; may be empty
};

// The problem an SQLite result code stands for.
LedgerProblem ProblemOfSqlite(int resultCode);
