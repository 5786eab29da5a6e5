// tollvue-ledger mark and delete: what the driver says of the selected
// records (business or private, a purpose, a note, hidden), or the records
// gone, after a question on a terminal.
#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "ledger/ledger_file.h"
#include "ledger/record_marks.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

namespace {

struct OpenedForChange {
    LedgerFile file;
    NameBook names;
    LedgerFilter filter;
    RecordSelection selection;
};

// The ledger file the options name (never the server), and the selection;
// false after a message.
bool OpenForChange(const QCommandLineParser& parser, const RecordOptions& options, OpenedForChange& opened) {
    if (parser.isSet(options.source)) {
        PrintError(ByLanguage("共有サーバーの台帳はここでは変えられません。記録を読んだ PC で変えてください",
                       "the fleet server's ledger is not changed here; change the records on the PC that read them"));
        return false;
    }
    const QString path = parser.isSet(options.ledger) ? parser.value(options.ledger) : LedgerPathFromSettings();
    if (!opened.file.Open(QFile::encodeName(path).toStdString(), LedgerFile::Mode::Existing)) {
        PrintError(QString::fromStdString(LedgerFailureMessage(opened.file.Failure(), UserIsJapanese())));
        return false;
    }
    if (opened.file.Merged() > 0 || opened.file.MovedUnreadable() > 0) {
        LedgerSource told;
        told.upgraded = true;
        told.merged = opened.file.Merged();
        told.movedUnreadable = opened.file.MovedUnreadable();
        TellUpgrade(told);
    }
    opened.names.LoadDatabase(CurrentDatabasePath());
    SelectionFromOptions(parser, options, opened.names, opened.filter, opened.selection);
    // Marks and deletions reach hidden records too: --unhide needs them.
    opened.selection.withHidden = true;
    return true;
}

bool NoSelection(const QCommandLineParser& parser, const RecordOptions& options) {
    for (const QCommandLineOption* option : {&options.from, &options.to, &options.vehicle, &options.road, &options.use,
                                             &options.record}) {
        if (parser.isSet(*option)) return false;
    }
    return true;
}

void Print(const QString& text) { std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout); }

std::chrono::sys_seconds Now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

}  // namespace

int RunMark(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LoadToolkitTranslations();
    QCommandLineParser parser;
    const RecordOptions options;
    const QCommandLineOption business(QStringLiteral("business"), ByLanguage("業務の利用にする", "mark as business"));
    const QCommandLineOption personal(QStringLiteral("private"), ByLanguage("私用にする", "mark as private"));
    const QCommandLineOption noUse(QStringLiteral("no-use"), ByLanguage("業務・私用の区別を消す", "clear business or private"));
    const QCommandLineOption purpose(QStringLiteral("purpose"), ByLanguage("目的 (空で消す)", "the purpose (empty clears it)"),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption note(QStringLiteral("note"), ByLanguage("メモ (空で消す)", "a note (empty clears it)"), QStringLiteral("TEXT"));
    const QCommandLineOption hide(QStringLiteral("hide"), ByLanguage("一覧・合計・書き出しから隠す", "hide from lists, totals and exports"));
    const QCommandLineOption unhide(QStringLiteral("unhide"), ByLanguage("隠した記録を戻す", "show hidden records again"));
    parser.addOptions({business, personal, noUse, purpose, note, hide, unhide});
    if (const auto code = ParseOrExit(
            parser, app.arguments(), options, QStringLiteral("mark"),
            ByLanguage("選んだ記録に業務・私用、目的、メモを付け、隠し、また戻します。選び方は summary と同じ "
                "(--from, --to, --road, --vehicle, --use) か --record DATE TIME です。変えた件数を表示します。\n"
                "終了コード: 0 成功, 2 コマンドラインの誤り, 3 台帳を開けない・書けない",
                "Marks the selected records business or private, gives them a purpose or a note, hides them or "
                "shows them again. Records are selected as for summary (--from, --to, --road, --vehicle, --use) or "
                "by --record DATE TIME. Prints how many records changed.\n"
                "Exit codes: 0 done, 2 wrong command line, 3 the ledger cannot be opened or written"),
            0)) {
        return *code;
    }
    if (parser.isSet(business) + parser.isSet(personal) + parser.isSet(noUse) > 1 ||
        (parser.isSet(hide) && parser.isSet(unhide))) {
        PrintError(ByLanguage("--business, --private, --no-use は一つだけ、--hide と --unhide はどちらかだけです",
                       "give one of --business, --private and --no-use, and one of --hide and --unhide"));
        return ledger_exit::kUsage;
    }
    MarkChange change;
    if (parser.isSet(business)) change.use = RecordUse::Business;
    if (parser.isSet(personal)) change.use = RecordUse::Private;
    if (parser.isSet(noUse)) change.use = RecordUse::None;
    if (parser.isSet(purpose)) change.purpose = parser.value(purpose).trimmed().toStdString();
    if (parser.isSet(note)) change.note = parser.value(note).trimmed().toStdString();
    if (parser.isSet(hide)) change.hidden = true;
    if (parser.isSet(unhide)) change.hidden = false;
    if (change.Empty()) {
        PrintError(ByLanguage("付ける印がありません (--business, --purpose, --hide など)",
                       "no mark given (--business, --purpose, --hide and so on)"));
        return ledger_exit::kUsage;
    }
    for (const std::string* text : {change.purpose ? &*change.purpose : nullptr, change.note ? &*change.note : nullptr}) {
        if (text == nullptr) continue;
        for (const char ch : *text) {
            if (static_cast<unsigned char>(ch) < 0x20) {
                PrintError(ByLanguage("目的とメモに制御文字は使えません", "a purpose or note holds no control character"));
                return ledger_exit::kUsage;
            }
        }
    }
    OpenedForChange opened;
    if (!OpenForChange(parser, options, opened)) return ledger_exit::kLedger;
    std::int64_t changed = 0;
    if (!MarkRecords(opened.file, opened.selection, change, Now(), changed)) {
        PrintError(QString::fromStdString(LedgerFailureMessage(opened.file.Failure(), UserIsJapanese())));
        return ledger_exit::kLedger;
    }
    Print(ByLanguage("%1 件の記録を変更しました", "%1 record(s) changed").arg(changed));
    return ledger_exit::kDone;
}

int RunDelete(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LoadToolkitTranslations();
    QCommandLineParser parser;
    const RecordOptions options;
    const QCommandLineOption yes(QStringLiteral("yes"), ByLanguage("確かめずに削除する (スクリプト用)", "delete without asking (for scripts)"));
    parser.addOption(yes);
    if (const auto code = ParseOrExit(
            parser, app.arguments(), options, QStringLiteral("delete"),
            ByLanguage("選んだ記録を台帳から削除します。選び方は mark と同じです。端末では件数を示して確かめます。\n"
                "終了コード: 0 成功 (やめたときも), 2 コマンドラインの誤り、または端末でなく --yes もない, "
                "3 台帳を開けない・書けない",
                "Deletes the selected records from the ledger, selected as for mark. On a terminal it asks first, "
                "saying how many.\nExit codes: 0 done (also when not confirmed), 2 wrong command line, or no "
                "terminal and no --yes, 3 the ledger cannot be opened or written"),
            0)) {
        return *code;
    }
    if (NoSelection(parser, options)) {
        PrintError(ByLanguage("削除する記録を選んでください (--from, --to, --road, --vehicle, --use, --record)",
                       "select the records to delete (--from, --to, --road, --vehicle, --use, --record)"));
        return ledger_exit::kUsage;
    }
    const bool terminal = isatty(STDIN_FILENO) == 1;
    if (!parser.isSet(yes) && !terminal) {
        PrintError(ByLanguage("端末でないので確かめられません。--yes を付けてください", "no terminal to ask on: add --yes"));
        return ledger_exit::kUsage;
    }
    OpenedForChange opened;
    if (!OpenForChange(parser, options, opened)) return ledger_exit::kLedger;
    std::int64_t count = 0;
    if (!CountRecords(opened.file, opened.selection, count)) {
        PrintError(QString::fromStdString(LedgerFailureMessage(opened.file.Failure(), UserIsJapanese())));
        return ledger_exit::kLedger;
    }
    if (count > 0 && !parser.isSet(yes)) {
        std::fputs(ByLanguage("%1 件の記録を台帳から削除します。元に戻せません。よろしいですか? [y/N] ",
                       "Delete %1 records from the ledger? This cannot be undone. [y/N] ")
                       .arg(count)
                       .toUtf8()
                       .constData(),
                   stdout);
        std::fflush(stdout);
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes" && answer != "はい") {
            Print(ByLanguage("削除しませんでした", "nothing deleted"));
            return ledger_exit::kDone;
        }
    }
    std::int64_t deleted = 0;
    if (!DeleteRecords(opened.file, opened.selection, deleted)) {
        PrintError(QString::fromStdString(LedgerFailureMessage(opened.file.Failure(), UserIsJapanese())));
        return ledger_exit::kLedger;
    }
    Print(ByLanguage("%1 件の記録を削除しました", "%1 record(s) deleted").arg(deleted));
    return ledger_exit::kDone;
}
