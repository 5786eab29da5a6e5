// What the ledger tests share: records to keep and a look into a file with
// a connection of the test's own.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ledger/ledger_record.h"

namespace ledger_testing {

// A trip from 110-211 to 120-305 for 1350 yen, on an ISO date and time.
LedgerRecord Trip(const std::string& date, const std::string& time);
// Distinct trips, numbered: a record a day, one minute apart.
LedgerRecord NumberedTrip(int i);
std::vector<LedgerRecord> Trips(int first, int count);
// Runs each statement (or script) on the file, made when missing.
void Sql(const std::string& path, std::initializer_list<const char*> statements);
// The first column of the first row of a query, as text; "" when none.
std::string Value(const std::string& path, const std::string& query);
std::string Pragma(const std::string& path, const std::string& name);
int Count(const std::string& path, const std::string& table = "records");
// The file's bytes; "" when it cannot be read (a FIFO is not opened).
std::string Bytes(const std::string& path);

}  // namespace ledger_testing
