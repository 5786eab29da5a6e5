// tollvue-ledger sync: sends every record not sent yet to the fleet server
// named by [sync] service= in tollvue.conf.
#include <QStringList>

#include <cstdio>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

// Goes from the cheapest check to the dearest: command line, settings, ledger file, server. Each
// stage returns its own exit code, so a script can tell which one stopped the run.
int RunSyncCommand(const QStringList& arguments) {
    LedgerWriteLine line(
        "Sends every record of the ledger that the fleet server does not have yet to the server named by\n"
        "[sync] service= in tollvue.conf (a libpq service name or connection string; passwords come from\n"
        "~/.pgpass or the service file, never from tollvue.conf). Safe to run again at any time.\n"
        "Exit codes: 0 done, 2 wrong command line or no server set, 3 the ledger cannot be opened or written,\n"
        "4 the server cannot be reached or refused the records (what it committed stays sent).");
    if (const std::optional<int> code = line.Parse(arguments)) return *code;
    // The command takes options only; a stray word ends the run before the settings or the ledger
    // are touched.
    if (!line.parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument: %s\n", qPrintable(arguments.value(0)),
                     qPrintable(line.parser.positionalArguments().join(' ')));
        return ledger_exit::kUsage;
    }
    const LedgerSettings settings = ReadLedgerSettings();
    // Tested before the ledger is opened for writing: without a server there is nothing to do with
    // it.
    if (settings.service.isEmpty()) {
        std::fprintf(stderr, "tollvue-ledger: no server: set [sync] service= in %s\n", qPrintable(LedgerSettingsFile()));
        return ledger_exit::kUsage;
    }
    LedgerFile ledger("sync");
    if (!OpenWrittenLedger(ledger, line.LedgerPath(settings.path))) return ledger_exit::kLedger;
    const SyncResult result = SyncLedger(ledger, settings.service, "sync-server");
    // Printed before the failure checks on purpose, so a run that stops halfway still tells how
    // many records got through.
    std::printf("%d sent, %d already on the server\n", result.sent, result.alreadyThere);
    // A ledger failure is tested first and so decides the message and the exit code if both flags
    // are set.
    if (result.ledgerFailed) {
        std::fprintf(stderr, "tollvue-ledger: %s: %s\n", qPrintable(ledger.Path()), qPrintable(result.error));
        return ledger_exit::kLedger;
    }
    if (result.serverFailed) {
        std::fprintf(stderr, "tollvue-ledger: the server: %s\n", qPrintable(result.error));
        return ledger_exit::kServer;
    }
    return ledger_exit::kDone;
}
