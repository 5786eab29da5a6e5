// tollvue-ledger fleet init|add-vehicle: what the fleet's administrator
// runs on an owner's connection; each in a file of its own.
#include <QStringList>

#include <cstdio>

#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

int RunFleetCommand(const QStringList& arguments) {
    const QString name = arguments.value(1);
    QStringList rest = arguments;
    if (rest.size() > 1) rest.removeAt(1);
    if (name == QLatin1String("init")) {
        rest[0] = QStringLiteral("tollvue-ledger fleet init");
        return RunFleetInitCommand(rest);
    }
    if (name == QLatin1String("add-vehicle")) {
        rest[0] = QStringLiteral("tollvue-ledger fleet add-vehicle");
        return RunFleetAddVehicleCommand(rest);
    }
    const bool help = name == QLatin1String("--help") || name == QLatin1String("-h");
    const QString usage =
        ByLanguage("使い方: tollvue-ledger fleet init --source SERVICE\n"
            "        tollvue-ledger fleet add-vehicle NAME --source SERVICE [--login LOGIN] [--password-stdin]\n"
            "init はフリートのサーバーに表と権限を作り、add-vehicle は一台の車両のログインを作ります\n"
            "(どちらもデータベースの所有者の接続で)。詳しくは各コマンドの --help を見てください。\n",
            "Usage: tollvue-ledger fleet init --source SERVICE\n"
            "       tollvue-ledger fleet add-vehicle NAME --source SERVICE [--login LOGIN] [--password-stdin]\n"
            "init makes the fleet server's tables and rights; add-vehicle makes one vehicle's login (both on a\n"
            "connection of the database's owner). Each command's --help tells more.\n");
    if (help) {
        std::fputs(usage.toUtf8().constData(), stdout);
        return ledger_exit::kDone;
    }
    if (!name.isEmpty()) PrintError(ByLanguage("fleet にそのコマンドはありません: %1", "no such fleet command: %1").arg(name));
    std::fputs(usage.toUtf8().constData(), stderr);
    return ledger_exit::kUsage;
}
