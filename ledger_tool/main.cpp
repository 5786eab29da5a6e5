// tollvue-ledger: the ledger's program. The first argument names the
// subcommand; each lives in a file of its own.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iterator>
#include <string_view>

#include "ledger_tool/ledger_commands.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(const QStringList& arguments);
    const char* summary;
};

constexpr Subcommand kSubcommands[] = {
    {"import", RunImportCommand, "add the records of saved lists (the window's CSV files) to the ledger"},
    {"sync", RunSyncCommand, "send every record not sent yet to the fleet server of tollvue.conf"},
};

void Usage(std::FILE* out) {
    std::fputs("Usage: tollvue-ledger COMMAND [options]\n\nCommands:\n", out);
    for (const Subcommand& command : kSubcommands) std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fputs("\ntollvue-ledger COMMAND --help tells more.\n", out);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tollvue-ledger");
    QCoreApplication::setApplicationVersion(TOLLVUE_VERSION);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        Usage(stderr);
        return ledger_exit::kUsage;
    }
    const QString name = arguments.at(1);
    if (name == "--help" || name == "-h") {
        Usage(stdout);
        return ledger_exit::kDone;
    }
    if (name == "--version") {
        std::printf("tollvue-ledger %s\n", TOLLVUE_VERSION);
        return ledger_exit::kDone;
    }
    for (const Subcommand& command : kSubcommands) {
        if (name == QLatin1String(command.name)) {
            arguments.removeAt(1);
            arguments[0] = QString("tollvue-ledger ") + command.name;
            return command.run(arguments);
        }
    }
    std::fprintf(stderr, "tollvue-ledger: no such command: %s\n", qPrintable(name));
    Usage(stderr);
    return ledger_exit::kUsage;
}
