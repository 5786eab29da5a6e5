// tollvue-ledger fleet init --source SERVICE: the fleet server's schema,
// its tables, the vehicles' and the office's group roles, their rights and
// row-level policies; run once, on a connection of the database's owner.
#include <QStringList>

#include <cstdio>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_texts.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

int RunFleetInitCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Say("フリートのサーバーにスキーマ tollvue、記録の表、車両用 (tollvue_vehicles) と事務所用 (tollvue_office) の\n"
            "グループロール、その権限と行単位のセキュリティを作ります。車両のログインは自分の車両の記録を加え\n"
            "読み、その印 (業務・私用、目的、メモ、隠す) だけを変えられます。事務所はすべての記録を読むだけです。\n"
            "すでにあれば表の形を確かめ、権限と行単位のポリシーをこの版のものにします。\n"
            "終了コード: 0 成功, 2 コマンドラインの誤り・サーバーの指定が使えない, 4 サーバーに届かない・拒否された・\n"
            "表の形が違う",
            "Makes the schema tollvue on the fleet server: the records' table, the group roles of the vehicles\n"
            "(tollvue_vehicles) and of the office (tollvue_office), their rights and row-level security. A\n"
            "vehicle's login may add and read back only its own vehicle's records, and change only their marks\n"
            "(use, purpose, note, hidden); the office reads every record and writes none. When the tables are\n"
            "there already, their shape is checked and their rights and policies brought to this version's.\n"
            "Exit codes: 0 done, 2 wrong command line or an unusable server setting, 4 the server cannot be\n"
            "reached, refused, or holds tables of another shape."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"),
                                    Say("サーバー (所有者の接続: サービス名か接続文字列)",
                                        "the server (an owner's connection: a service name or connection string)"),
                                    QStringLiteral("SERVICE"));
    parser.addOption(source);
    if (!parser.parse(arguments)) {
        PrintError(parser.errorText());
        return ledger_exit::kUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return ledger_exit::kDone;
    }
    if (!parser.isSet(source) || !parser.positionalArguments().isEmpty()) {
        PrintError(Say("--source SERVICE を一つだけ指定してください", "give --source SERVICE, and nothing else"));
        return ledger_exit::kUsage;
    }
    const FleetAdminReport report = FleetInit(parser.value(source).toStdString());
    const std::string text = FleetAdminText(report, UserIsJapanese());
    switch (report.outcome) {
    case FleetAdminOutcome::Done:
    case FleetAdminOutcome::AlreadyThere:
    case FleetAdminOutcome::RightsUpdated:
        std::printf("%s\n", text.c_str());
        return ledger_exit::kDone;
    case FleetAdminOutcome::SettingRefused:
    case FleetAdminOutcome::BadName:
        PrintError(QString::fromStdString(text));
        return ledger_exit::kUsage;
    case FleetAdminOutcome::ServerFailed:
    case FleetAdminOutcome::Refused:
        break;
    }
    PrintError(QString::fromStdString(text));
    return ledger_exit::kServer;
}
