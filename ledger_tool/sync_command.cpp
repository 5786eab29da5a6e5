// tollvue-ledger sync: sends every record of this vehicle not sent yet,
// then the marks changed since, to the fleet server named by [sync]
// service= in tollvue.conf (or --source).
#include <QStringList>

#include <cstdio>

#include "ledger/fleet_sync.h"
#include "ledger/fleet_texts.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

namespace {

int ExitCode(const SyncReport& report) {
    switch (report.outcome) {
    case SyncOutcome::Done:
        return report.Complete() ? ledger_exit::kDone : ledger_exit::kPartly;
    case SyncOutcome::SettingRefused:
        return ledger_exit::kUsage;
    case SyncOutcome::LedgerFailed:
        return ledger_exit::kLedger;
    case SyncOutcome::ServerFailed:
    case SyncOutcome::ServerRefused:
    case SyncOutcome::TableRefused:
    case SyncOutcome::NotAVehicle:
    case SyncOutcome::Stopped:
        break;
    }
    return ledger_exit::kServer;
}

}  // namespace

int RunSyncCommand(const QStringList& arguments) {
    LedgerWriteLine line(
        UserIsJapanese()
            ? "この車両の記録のうちフリートのサーバーにまだ送っていないものを送ります。サーバーは tollvue.conf の\n"
              "[sync] service= (libpq のサービス名か接続文字列。パスワードは ~/.pgpass かサービスファイルに置き、\n"
              "tollvue.conf には書きません) か --source で指定します。何度実行しても、失うことも重ねることもありません。\n"
              "応答しないサーバーは 30 秒以内にあきらめます。記録のあとで、前の同期から変わった印 (業務・私用、目的、\n"
              "メモ、隠す) を送ります。印は記録ごとにまとめて送り、どの PC から送っても一番新しい変更が残ります。\n"
              "終了コード: 0 成功, 1 送れなかった記録か印がある, 2 コマンドラインの誤り・サーバーの指定がないか使えない,\n"
              "3 台帳を開けない・書けない, 4 サーバーに届かない・表の形が違う・このログインでは送れない"
            : "Sends this vehicle's records that the fleet server does not have yet to the server named by\n"
              "[sync] service= in tollvue.conf or by --source (a libpq service name or connection string;\n"
              "passwords come from ~/.pgpass or the service file, never from tollvue.conf). Safe to run again at\n"
              "any time: nothing is lost or doubled. A server that does not answer is given up within 30 s.\n"
              "After the records, the marks changed since the last sync go (use, purpose, note, hidden), each\n"
              "record's as a whole; the newest change wins, whichever PC sends it.\n"
              "Exit codes: 0 done, 1 records or marks left unsent (each is told), 2 wrong command line or no\n"
              "usable server setting, 3 the ledger cannot be opened or written, 4 the server cannot be reached,\n"
              "its tables are of another shape, or this login may not send.");
    const QCommandLineOption source(QStringLiteral("source"),
                                    Say("送り先のサーバー (既定: [sync] service=)", "the server (default: [sync] service=)"),
                                    QStringLiteral("SERVICE"));
    line.parser.addOption(source);
    if (const std::optional<int> code = line.Parse(arguments)) return *code;
    if (!line.parser.positionalArguments().isEmpty()) {
        PrintError(Say("余分な引数があります: %1", "unexpected argument: %1").arg(line.parser.positionalArguments().value(0)));
        return ledger_exit::kUsage;
    }
    const LedgerSettings settings = ReadLedgerSettings();
    const std::string service =
        line.parser.isSet(source) ? line.parser.value(source).toStdString() : settings.service;
    if (service.empty()) {
        PrintError(Say("サーバーの指定がありません: %1 の [sync] service= か --source で指定してください",
                       "no server: set [sync] service= in %1, or give --source")
                       .arg(QString::fromStdString(LedgerSettingsFile())));
        return ledger_exit::kUsage;
    }
    LedgerFile ledger;
    if (!OpenWrittenLedger(ledger, line.LedgerPath(QString::fromStdString(settings.path)))) return ledger_exit::kLedger;

    const bool japanese = UserIsJapanese();
    const SyncReport report = SyncLedger(ledger, service);
    // What the server committed, also when the sync ended early.
    if (report.outcome != SyncOutcome::SettingRefused) {
        std::printf("%s\n", SyncCountsText(report, japanese).c_str());
        std::fflush(stdout);
    }
    for (const std::string& problem : SyncProblemLines(report, japanese)) {
        PrintError(QString::fromStdString(problem));
    }
    return ExitCode(report);
}
