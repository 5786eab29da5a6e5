// How tollvue-ledger ends; the same list is in its --help and manual page.
#pragma once

namespace ledger_exit {

inline constexpr int kDone = 0;
inline constexpr int kUsage = 2;   // the command line is wrong
inline constexpr int kLedger = 3;  // the ledger cannot be opened or read
inline constexpr int kOutput = 4;  // the file cannot be written

}  // namespace ledger_exit
