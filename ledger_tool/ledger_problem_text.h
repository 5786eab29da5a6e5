// What tollvue-ledger says about a ledger that failed.
#pragma once

#include <QString>

#include "ledger/ledger_sink.h"

// "FILE: the cause (the database's own words)".
QString LedgerFailureText(const LedgerFailure& failure);
