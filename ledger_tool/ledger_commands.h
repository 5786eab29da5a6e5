// The subcommands of tollvue-ledger, each in a file of its own, and the
// exit codes they share; the same list is in --help and the README.
#pragma once

#include <QStringList>

namespace ledger_exit {
inline constexpr int kDone = 0;
inline constexpr int kPartly = 1;   // import: lines rejected or files refused; sync: records left to send
inline constexpr int kUsage = 2;
inline constexpr int kLedger = 3;   // the ledger cannot be opened, read or written
inline constexpr int kServer = 4;   // the server cannot be reached or refused (sync, fleet, --source)
inline constexpr int kOutput = 5;   // export, summary: the output cannot be written
}  // namespace ledger_exit

// Run with the application main() made; arguments: the program's name, then
// what follows the subcommand's name.
int RunImportCommand(const QStringList& arguments);
int RunSyncCommand(const QStringList& arguments);
// fleet init | fleet add-vehicle: arguments[1] names which.
int RunFleetCommand(const QStringList& arguments);
int RunFleetInitCommand(const QStringList& arguments);
int RunFleetAddVehicleCommand(const QStringList& arguments);

// These make the application they need (widgets, a screen-less painter, or
// none) from argv: argv[0] the program, then the subcommand's arguments.
int RunWindow(int argc, char** argv);   // no subcommand
int RunSummary(int argc, char** argv);  // summary
int RunExport(int argc, char** argv);   // export
int RunMark(int argc, char** argv);     // mark
int RunDelete(int argc, char** argv);   // delete
