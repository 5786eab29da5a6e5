// A statement with :name binds as the server takes it: each name becomes
// $n (the same name the same $n), and its value a parameter sent apart
// from the text. Casts (::), quoted text and identifiers and comments are
// left as they are.
#pragma once

#include <string>
#include <vector>

#include "ledger/sql_value.h"

struct PgStatement {
    std::string text;                   // with $1, $2, ...
    std::vector<const SqlValue*> params;  // $n is params[n - 1]; they point into the SqlStatement
};

// False with error set when a name has no value, a value no name, or the
// text ends inside a quote (faults of ours, never of a value).
bool ToPgStatement(const SqlStatement& statement, PgStatement& out, std::string& error);
