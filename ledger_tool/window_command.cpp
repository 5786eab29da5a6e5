// tollvue-ledger without a subcommand: the ledger window.
#include <QApplication>
#include <QMessageBox>

#include <QFile>

#include "ledger/ledger_file.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"
#include "ledger_ui/ledger_window.h"

int RunWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tollvue 利用台帳"));
    QApplication::setDesktopFileName(QStringLiteral("invalid.tollvue.tollvue.ledger"));
    LoadToolkitTranslations();
    app.setWindowIcon(LedgerWindowIcon());

    QCommandLineParser parser;
    const RecordOptions options;
    parser.addPositionalArgument(QStringLiteral("summary|export"),
                                 ByLanguage("サブコマンド (tollvue-ledger summary --help などで説明)",
                                     "a subcommand (see tollvue-ledger summary --help and so on)"));
    if (const auto code = ParseOrExit(parser, app.arguments(), options, QStringLiteral(""),
                                      ByLanguage("Tollvue の利用台帳を表示します。サブコマンドなしでウィンドウを開きます。\n"
                                          "終了コード: 0 成功, 2 コマンドラインの誤り, 3 台帳を開けない",
                                          "Shows Tollvue's toll ledger; without a subcommand it opens the window.\n"
                                          "Exit codes: 0 done, 2 wrong command line, 3 the ledger cannot be opened"),
                                      0)) {
        return *code;
    }
    SelectedRecords selected = SelectRecords(parser, options, true);
    // Before any record was read there is no ledger yet: the window makes
    // the configured one and says how records get there.
    if (selected.exitCode != 0 && selected.source.failure.problem == LedgerProblem::Missing &&
        !parser.isSet(options.ledger) && !parser.isSet(options.source)) {
        LedgerFile made;
        if (made.Open(QFile::encodeName(LedgerPathFromSettings()).toStdString(), LedgerFile::Mode::Keep)) {
            made.Close();
            selected = SelectRecords(parser, options, true);
        }
    }
    if (selected.exitCode != 0) {
        // Started from the menu there is no terminal to read the reason on.
        QMessageBox::critical(nullptr, QStringLiteral("Tollvue 利用台帳"), selected.problem);
        return selected.exitCode;
    }
    const QString upgraded = QString::fromStdString(MergedMessage(selected.source, true));
    LedgerWindow window(std::move(selected.source), std::move(selected.names));
    window.show();
    if (!upgraded.isEmpty()) QMessageBox::information(&window, QStringLiteral("Tollvue 利用台帳"), upgraded);
    return QApplication::exec();
}
