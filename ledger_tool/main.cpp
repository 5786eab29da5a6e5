// tollvue-ledger: the ledger's program. Without a subcommand it opens the
// ledger window; the first argument names a subcommand, each in a file of
// its own.
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "ledger_tool/ledger_commands.h"

namespace {

// Each row sets just one of run and runAlone and leaves the other null; main() tests the pointer
// before it calls.
struct Subcommand {
    const char* name;
    int (*run)(const QStringList& arguments);  // with the application main() makes
    int (*runAlone)(int argc, char** argv);    // makes its own application
    const char* summary;
    const char* summaryJa;
};

constexpr Subcommand kSubcommands[] = {
    {"import", RunImportCommand, nullptr, "add the records of saved lists (the window's CSV files) to the ledger",
     "保存した一覧 (ウィンドウの CSV ファイル) の記録を台帳に加える"},
    {"summary", nullptr, RunSummary, "print the count and total by month, road or use",
     "月別・路線別・用途別の件数と合計を表示する"},
    {"export", nullptr, RunExport, "write the records as the Tollvue CSV, the usage statement CSV, a ledger CSV or a PDF",
     "記録を Tollvue の CSV、利用明細 CSV、台帳 CSV、PDF に書き出す"},
    {"mark", nullptr, RunMark, "mark records business or private, give a purpose or a note, hide them",
     "記録に業務・私用、目的、メモを付ける、隠す"},
    {"delete", nullptr, RunDelete, "delete records from the ledger (asks first)", "記録を台帳から削除する (確かめてから)"},
    {"sync", RunSyncCommand, nullptr, "send this vehicle's records not sent yet to the fleet server",
     "この車両のまだ送っていない記録をフリートのサーバーに送る"},
    {"fleet", RunFleetCommand, nullptr, "set up the fleet server (init) and a vehicle's login (add-vehicle)",
     "フリートのサーバー (init) と車両のログイン (add-vehicle) を用意する"},
};

bool Japanese() { return QLocale::system().language() == QLocale::Japanese; }

void Usage(std::FILE* out) {
    const bool ja = Japanese();
    std::fputs(ja ? "使い方: tollvue-ledger [--ledger FILE | --source SERVICE]   利用台帳のウィンドウを開く\n"
                    "        tollvue-ledger COMMAND [オプション]\n\nコマンド:\n"
                  : "Usage: tollvue-ledger [--ledger FILE | --source SERVICE]   opens the ledger window\n"
                    "       tollvue-ledger COMMAND [options]\n\nCommands:\n",
               out);
    for (const Subcommand& command : kSubcommands) {
        std::fprintf(out, "  %-8s %s\n", command.name, ja ? command.summaryJa : command.summary);
    }
    std::fputs(ja ? "\n詳しくは tollvue-ledger COMMAND --help を見てください。\n"
                    "終了コード: 0 成功, 1 一部のみ (import, sync), 2 コマンドラインの誤り, 3 台帳を開けない・読めない・"
                    "書けない, 4 サーバーに届かない・拒否された (sync, fleet, --source), 5 出力を書けない・書かない "
                    "(summary, export)\n"
                  : "\ntollvue-ledger COMMAND --help tells more.\n"
                    "Exit codes: 0 done, 1 done in part (import, sync), 2 wrong command line, 3 the ledger cannot be "
                    "opened, read or written, 4 the server failed (sync, fleet, --source), 5 the output cannot be "
                    "written or is refused (summary, export)\n",
               out);
}

}  // namespace

// Chooses who makes the application object, since Qt allows only one at a time: the window and the
// runAlone subcommands are started before main() makes its own, the rest after.
int main(int argc, char* argv[]) {
    // No subcommand: the window, which takes options of its own.
    if (argc < 2 || (argv[1][0] == '-' && std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0 &&
                     std::strcmp(argv[1], "--version") != 0)) {
        // So a first argument such as --ledger opens the window, while --help, -h and --version go
        // on to be answered below.
        return RunWindow(argc, argv);
    }
    for (const Subcommand& command : kSubcommands) {
        if (command.runAlone != nullptr && std::strcmp(argv[1], command.name) == 0) {
            // The subcommand gets the program's name and its own options.
            argv[1] = argv[0];
            // For "tollvue-ledger export --format=pdf a.pdf", argc goes from 4 to 3 and the new
            // argv reads "tollvue-ledger", "--format=pdf", "a.pdf"; the null pointer that ends
            // argv still ends it.
            return command.runAlone(argc - 1, argv + 1);
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tollvue-ledger");
    QCoreApplication::setApplicationVersion(TOLLVUE_VERSION);
    QStringList arguments = QCoreApplication::arguments();
    // Index 1 exists because a run without arguments has already gone to the window.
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
        if (command.run != nullptr && name == QLatin1String(command.name)) {
            // The name is taken out first, then the program's name becomes "tollvue-ledger
            // import", say, which the subcommand can put in front of its messages.
            arguments.removeAt(1);
            arguments[0] = QString("tollvue-ledger ") + command.name;
            return command.run(arguments);
        }
    }
    // Also reached by an empty first argument. The usage goes to stderr here, and to stdout only
    // when it was asked for.
    std::fprintf(stderr, "tollvue-ledger: no such command: %s\n", qPrintable(name));
    Usage(stderr);
    return ledger_exit::kUsage;
}
