// How tollvue-read ends; the same list is in its --help and manual page.
#pragma once

namespace exit_code {

inline constexpr int kDone = 0;        // the history end came (or --help, --version)
inline constexpr int kUsage = 2;       // the command line is wrong
inline constexpr int kPort = 3;        // the port cannot be opened, or it went away
inline constexpr int kDatabase = 4;    // the database named with --database, or --config settings, cannot be read
inline constexpr int kTimedOut = 5;    // no frame came within --timeout
inline constexpr int kCsv = 6;         // the CSV file cannot be written
inline constexpr int kLedger = 7;      // a record of the run is not in the ledger (CSV and JSON are written)
// 128 + the signal's number: 130 for SIGINT, 143 for SIGTERM.
inline constexpr int Interrupted(int signal) { return 128 + signal; }

}  // namespace exit_code
