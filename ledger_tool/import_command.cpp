// tollvue-ledger import FILE...: the window's saved lists into the ledger,
// one transaction per file.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/saved_list.h"
#include "ledger_tool/import_texts.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

namespace {

// A saved list is small; anything far larger is not one.
constexpr qint64 kLargestList = 64LL * 1024 * 1024;

// Only a regular file is read: a FIFO or a device would be waited on.
bool ReadList(const QString& path, QByteArray& bytes, QString& cause) {
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0) {
        cause = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        cause = Say("通常のファイルではありません", "not a regular file");
        return false;
    }
    if (status.st_size > kLargestList) {
        cause = Say("保存した一覧にしては大きすぎます", "too large for a saved list");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cause = file.errorString();
        return false;
    }
    bytes = file.readAll();
    return true;
}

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
        Say("記録を読んだ車両 (既定: tollvue.conf の vehicle=)", "the vehicle the records were read in (default: vehicle= of tollvue.conf)"),
        QStringLiteral("V"));
    line.parser.addOption(vehicle);
    line.parser.addPositionalArgument("FILE", Say("加える保存した一覧", "saved lists to add"), "FILE...");
    if (const std::optional<int> code = line.Parse(arguments)) return *code;
    const QStringList files = line.parser.positionalArguments();
    if (files.isEmpty()) {
        PrintError(Say("保存した一覧を一つ以上指定してください", "name at least one saved list"));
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
        QByteArray bytes;
        QString cause;
        if (!ReadList(file, bytes, cause)) {
            PrintError(Say("%1: 読めません: %2", "%1: cannot be read: %2").arg(file, cause));
            code = ledger_exit::kPartly;
            continue;
        }
        const std::string device = "import:" + QFileInfo(file).fileName().toStdString();
        const SavedList list = ParseSavedList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                              device, readAt, vehicleName);
        if (!list.headerMatches) {
            PrintError(Say("%1: 断りました: 一行目が保存した一覧の見出しではありません",
                           "%1: refused: its first line is not the header of a saved list")
                           .arg(file));
            code = ledger_exit::kPartly;
            continue;
        }
        std::vector<bool> added;
        if (!ledger.Add(list.records, &added)) {
            PrintError(Say("%1: 何も加えませんでした: %2", "%1: nothing added: %2")
                           .arg(file, QString::fromStdString(LedgerFailureMessage(ledger.Failure(), UserIsJapanese()))));
            return ledger_exit::kLedger;
        }
        int newRecords = 0;
        for (const bool isNew : added) newRecords += isNew ? 1 : 0;
        const auto held = static_cast<int>(added.size()) - newRecords;
        Print(Say("%1: %2 件追加, %3 件は登録済み, %4 行を拒否", "%1: %2 added, %3 already there, %4 rejected")
                  .arg(file)
                  .arg(newRecords)
                  .arg(held)
                  .arg(list.rejected.size()));
        for (const RejectedLine& rejected : list.rejected) {
            PrintError(Say("%1: %2 行目: %3", "%1: line %2: %3")
                           .arg(file)
                           .arg(rejected.line)
                           .arg(QString::fromUtf8(LineFaultText(rejected.fault, UserIsJapanese()))));
            code = ledger_exit::kPartly;
        }
    }
    return code;
}
