// The subcommands of tollvue-ledger, each in its own file; main.cpp picks
// one by its name.
#pragma once

int RunWindow(int argc, char** argv);   // no subcommand
int RunSummary(int argc, char** argv);  // summary
int RunExport(int argc, char** argv);   // export
