// tollvue-ledger: the ledger window, or a subcommand named first.
#include <cstring>

#include "ledger_tool/ledger_commands.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
};

const Subcommand kSubcommands[] = {
    {"summary", RunSummary},
    {"export", RunExport},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (const Subcommand& command : kSubcommands) {
            // The subcommand gets the program's name and its own options.
            if (std::strcmp(argv[1], command.name) == 0) {
                argv[1] = argv[0];
                return command.run(argc - 1, argv + 1);
            }
        }
    }
    return RunWindow(argc, argv);
}
