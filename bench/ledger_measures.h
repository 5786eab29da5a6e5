// The ledger window and its exports on a 100,000-record ledger, each beside
// a reference taken in the same run.
#pragma once

#include <string>
#include <vector>

#include "bench/micro_parts.h"

namespace bench {

// The ledger and the exported files go into `folder`.
std::vector<MicroResult> RunLedgerParts(const std::string& folder);

}  // namespace bench
