// The subcommands of tollvue-ledger, each in a file of its own. Each gets
// the application (for its arguments after the subcommand's name) and
// returns the exit code.
#pragma once

#include <QStringList>

// Exit codes shared by the subcommands; the same list is in --help and the README.
namespace ledger_exit {
inline constexpr int kDone = 0;
inline constexpr int kPartly = 1;   // import: lines rejected or files refused; sync: records left to send
inline constexpr int kUsage = 2;
inline constexpr int kLedger = 3;   // the ledger cannot be opened or written
inline constexpr int kServer = 4;   // sync: the server cannot be reached or refused the records
}  // namespace ledger_exit

// arguments: the program's name, then what follows the subcommand's name.
int RunImportCommand(const QStringList& arguments);
int RunSyncCommand(const QStringList& arguments);
