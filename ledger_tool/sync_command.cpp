// tollvue-ledger sync: sends every record not sent yet to the fleet server.
#include <QStringList>

#include <cstdio>

#include "ledger_tool/ledger_commands.h"

int RunSyncCommand(const QStringList& arguments) {
    std::fprintf(stderr, "%s: not built yet\n", qPrintable(arguments.value(0)));
    return ledger_exit::kUsage;
}
