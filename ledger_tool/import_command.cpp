// tollvue-ledger import FILE...: the window's saved lists into the ledger,
// one transaction per file.
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <string>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/saved_list.h"
#include "ledger_ui/list_import.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

namespace {

void Print(const QString& text) { std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout); }

}  // namespace

int RunImportCommand(const QStringList& arguments) {
    LedgerWriteLine line(
        UserIsJapanese()
            ? "保存した一覧 (ウィンドウの CSV ファイル: コードページ 932、CR LF か LF) の記録を台帳に加えます。\n"
              "台帳にすでにある記録はそのままです。一行目が保存した一覧の見出しでないファイルは全体を断ります。\n"
              "読めない行は行番号と理由を示して飛ばします。\n"
              "終了コード: 0 成功, 1 断った行やファイルがある, 2 コマンドラインの誤り, 3 台帳を開けない・書けない"
            : "Adds the records of saved lists (the window's CSV files: code page 932, CR LF or LF) to the ledger.\n"
              "Records the ledger holds already are left as they are; a file whose header is not that of a saved\n"
              "list is refused whole; a line that is no record is told with its number and the reason.\n"
              "Exit codes: 0 done, 1 lines rejected or files refused, 2 wrong command line,\n"
              "3 the ledger cannot be opened or written.");
    const QCommandLineOption vehicle(
        QStringLiteral("vehicle"),
        ByLanguage("記録を読んだ車両 (既定: tollvue.conf の vehicle=)", "the vehicle the records were read in (default: vehicle= of tollvue.conf)"),
        QStringLiteral("V"));
    line.parser.addOption(vehicle);
    line.parser.addPositionalArgument("FILE", ByLanguage("加える保存した一覧", "saved lists to add"), "FILE...");
    if (const std::optional<int> code = line.Parse(arguments)) return *code;
    const QStringList files = line.parser.positionalArguments();
    if (files.isEmpty()) {
        PrintError(ByLanguage("保存した一覧を一つ以上指定してください", "name at least one saved list"));
        return ledger_exit::kUsage;
    }

    const LedgerSettings settings = ReadLedgerSettings();
    const std::string vehicleName = line.parser.isSet(vehicle) ? line.parser.value(vehicle).toStdString() : settings.vehicle;
    LedgerFile ledger;
    if (!OpenWrittenLedger(ledger, line.LedgerPath(QString::fromStdString(settings.path)))) return ledger_exit::kLedger;
    if (ledger.Merged() > 0 || ledger.MovedUnreadable() > 0) {
        LedgerSource told;
        told.upgraded = true;
        told.merged = ledger.Merged();
        told.movedUnreadable = ledger.MovedUnreadable();
        TellUpgrade(told);
    }

    int code = ledger_exit::kDone;
    const auto readAt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    for (const QString& file : files) {
        const ListImport done =
            ImportSavedList(ledger, QFile::encodeName(file).toStdString(), vehicleName, readAt, UserIsJapanese());
        switch (done.outcome) {
        case ListImport::Outcome::Unreadable:
            PrintError(ByLanguage("%1: 読めません: %2", "%1: cannot be read: %2").arg(file, QString::fromStdString(done.cause)));
            code = ledger_exit::kPartly;
            continue;
        case ListImport::Outcome::NotAList:
            PrintError(ByLanguage("%1: 断りました: 一行目が保存した一覧の見出しではありません",
                           "%1: refused: its first line is not the header of a saved list")
                           .arg(file));
            code = ledger_exit::kPartly;
            continue;
        case ListImport::Outcome::LedgerFailed:
            PrintError(ByLanguage("%1: 何も加えませんでした: %2", "%1: nothing added: %2")
                           .arg(file, QString::fromStdString(LedgerFailureMessage(ledger.Failure(), UserIsJapanese()))));
            return ledger_exit::kLedger;
        case ListImport::Outcome::Added:
            break;
        }
        Print(ByLanguage("%1: %2 件追加, %3 件は登録済み, %4 行を拒否", "%1: %2 added, %3 already there, %4 rejected")
                  .arg(file)
                  .arg(done.added)
                  .arg(done.held)
                  .arg(done.rejected.size()));
        for (const RejectedLine& rejected : done.rejected) {
            PrintError(ByLanguage("%1: %2 行目: %3", "%1: line %2: %3")
                           .arg(file)
                           .arg(rejected.line)
                           .arg(QString::fromUtf8(LineFaultText(rejected.fault, UserIsJapanese()))));
            code = ledger_exit::kPartly;
        }
    }
    return code;
}
