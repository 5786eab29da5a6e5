// tollvue-ledger export: the selected records as a Tollvue CSV, a usage
// statement CSV or a PDF report.
#include <QFile>
#include <QGuiApplication>

#include <cstring>
#include <memory>

#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"
#include "ledger_ui/ledger_exports.h"

namespace {

// Only the report needs fonts, and so the toolkit's screen side.
bool WantsPdf(int argc, char** argv) {
    // Runs before the parser exists, because the kind of application has to be settled first; both
    // spellings, --format=pdf and --format pdf, are therefore matched by hand. One match anywhere
    // is enough: after --format=pdf --format=tollvue the parser takes the last value, and the CSV
    // is merely written under a QGuiApplication.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format=pdf") == 0) return true;
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "pdf") == 0) return true;
    }
    return false;
}

}  // namespace

int RunExport(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application;
    if (WantsPdf(argc, argv)) {
        // The report is painted without a screen, so cron can run it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    LoadToolkitTranslations();
    QCommandLineParser parser;
    const RecordOptions options;
    const QCommandLineOption format(QStringLiteral("format"),
                                    ByLanguage("tollvue (Tollvue の CSV), statement (利用明細 CSV, 15 項目), statement13 "
                                        "(以前の 13 項目), ledger (すべての項目の UTF-8 CSV), pdf (精算書)",
                                        "tollvue (Tollvue's CSV), statement (usage-statement CSV, 15 fields), statement13 "
                                        "(the older 13 fields), ledger (every field, UTF-8 CSV) or pdf (a claim report)"),
                                    QStringLiteral("tollvue|statement|statement13|ledger|pdf"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("FILE"), ByLanguage("書き出すファイル", "the file to write"));
    if (const auto code = ParseOrExit(parser, QCoreApplication::arguments(), options, QStringLiteral("export"),
                                      ByLanguage("台帳の記録をファイルに書き出します。ファイルは書き終えてから置き換えます。\n"
                                          "終了コード: 0 成功, 2 コマンドラインの誤り, 3 台帳を開けない・読めない, "
                                          "5 ファイルを書けない",
                                          "Writes the ledger's records to FILE, replacing it only once the new one is whole.\n"
                                          "Exit codes: 0 done, 2 wrong command line, 3 the ledger cannot be opened or "
                                          "read, 5 FILE cannot be written"),
                                      1)) {
        return *code;
    }
    const QString kind = parser.value(format);
    if (!QStringList{QStringLiteral("tollvue"), QStringLiteral("statement"), QStringLiteral("statement13"),
                     QStringLiteral("ledger"), QStringLiteral("pdf")}
             .contains(kind)) {
        PrintError(ByLanguage("--format は tollvue, statement, statement13, ledger, pdf のどれかです",
                       "--format is tollvue, statement, statement13, ledger or pdf"));
        return ledger_exit::kUsage;
    }
    const QString path = parser.positionalArguments().constFirst();
    SelectedRecords selected = SelectRecords(parser, options);
    if (selected.exitCode != 0) return selected.exitCode;

    std::string bytes;
    std::string error;
    const RecordStream records = selected.Stream();
    bool made = false;
    if (kind == QStringLiteral("pdf")) {
        made = ReportPdfBytes(records, selected.heading, bytes, error);
    } else if (kind == QStringLiteral("tollvue")) {
        made = TollvueCsvBytes(records, bytes, error);
    } else if (kind == QStringLiteral("ledger")) {
        made = LedgerCsvBytes(records, bytes, error);
    } else {
        made = StatementCsvBytes(records, kind == QStringLiteral("statement") ? StatementLayout::Current : StatementLayout::Thirteen,
                                 bytes, error);
    }
    if (!made) {
        PrintError(ByLanguage("台帳を読めません: %1", "cannot read the ledger: %1").arg(QString::fromStdString(error)));
        return ledger_exit::kLedger;
    }
    if (!WriteExportFile(QFile::encodeName(path).toStdString(), bytes, UserIsJapanese(), error)) {
        PrintError(ByLanguage("%1 を書けません: %2", "cannot write %1: %2").arg(path, QString::fromStdString(error)));
        return ledger_exit::kOutput;
    }
    return ledger_exit::kDone;
}
