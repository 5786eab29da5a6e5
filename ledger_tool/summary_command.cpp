// tollvue-ledger summary: totals by month or by road as a UTF-8 table.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_table_model.h"

namespace {

// Columns on a terminal: East Asian wide characters take two.
int DisplayWidth(const QString& text) {
    // Columns the text takes on a terminal, the measure behind every padding and width below. "件数"
    // gives 4 and "count" gives 5, where QString::size() would give 2 and 5 and push Japanese
    // tables out of line.
    int width = 0;
    // UTF-32 makes a character outside the BMP one value, so it is tested against the 0x20000
    // range as a whole instead of as two surrogate halves.
    for (const char32_t ch : text.toUcs4()) {
        const bool wide = (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
                          (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
                          (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
                          (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x20000 && ch <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

// Pads by display columns. Text already wider than the column comes back whole, since the max with
// 0 keeps the fill count from going negative.
QString PadRight(const QString& text, int width) {
    return text + QString(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
}

QString PadLeft(const QString& text, int width) {
    return QString(std::max(0, width - DisplayWidth(text)), QLatin1Char(' ')) + text;
}

struct Line {
    QString label;
    qint64 count;
    qint64 fee;
};

void PrintTable(const QString& title, const std::vector<ShownTotal>& totals, bool roads, const LedgerTotal& total) {
    std::vector<Line> lines;
    for (const ShownTotal& t : totals) {
        lines.push_back({roads ? QStringLiteral("%1 %2").arg(t.key, t.name) : t.key, t.count, t.fee});
    }
    const QString countTitle = ByLanguage("件数", "count");
    const QString feeTitle = ByLanguage("合計(円)", "total (yen)");
    const QString totalLabel = ByLanguage("合計", "total");
    int labelWidth = std::max(DisplayWidth(title), DisplayWidth(totalLabel));
    for (const Line& line : lines) labelWidth = std::max(labelWidth, DisplayWidth(line.label));
    const int countWidth = std::max(DisplayWidth(countTitle), static_cast<int>(QString::number(total.count).size()));
    const int feeWidth = std::max(DisplayWidth(feeTitle), static_cast<int>(QString::number(total.fee).size()));

    QString out = PadRight(title, labelWidth) + QStringLiteral("  ") + PadLeft(countTitle, countWidth) +
                  QStringLiteral("  ") + PadLeft(feeTitle, feeWidth) + QLatin1Char('\n');
    const auto row = [&](const QString& label, qint64 count, qint64 fee) {
        out += PadRight(label, labelWidth) + QStringLiteral("  ") + PadLeft(QString::number(count), countWidth) +
               QStringLiteral("  ") + PadLeft(QString::number(fee), feeWidth) + QLatin1Char('\n');
    };
    for (const Line& line : lines) row(line.label, line.count, line.fee);
    out += QString(labelWidth + countWidth + feeWidth + 4, QLatin1Char('-')) + QLatin1Char('\n');
    row(totalLabel, total.count, total.fee);
    std::fputs(out.toUtf8().constData(), stdout);
}

}  // namespace

int RunSummary(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LoadToolkitTranslations();
    QCommandLineParser parser;
    const RecordOptions options;
    const QCommandLineOption by(QStringLiteral("by"), ByLanguage("month (月別、既定), road (路線別), use (業務・私用別)",
                                                                       "month (the default), road or use (business or private)"),
                                QStringLiteral("month|road|use"), QStringLiteral("month"));
    parser.addOption(by);
    if (const auto code = ParseOrExit(parser, app.arguments(), options, QStringLiteral("summary"),
                                      ByLanguage("台帳の記録の月別・路線別・用途別の件数と合計を表示します。隠した記録は --hidden のときだけ含めます。\n"
                                          "終了コード: 0 成功, 2 コマンドラインの誤り, 3 台帳を開けない・読めない",
                                          "Prints the count and fee total of the ledger's records by month, road or use; hidden records only with --hidden.\n"
                                          "Exit codes: 0 done, 2 wrong command line, 3 the ledger cannot be opened or read"),
                                      0)) {
        return *code;
    }
    const QString kind = parser.value(by);
    if (kind != QStringLiteral("month") && kind != QStringLiteral("road") && kind != QStringLiteral("use")) {
        PrintError(ByLanguage("--by は month, road, use のどれかです: %1", "--by is month, road or use: %1").arg(kind));
        return ledger_exit::kUsage;
    }
    SelectedRecords selected = SelectRecords(parser, options);
    if (selected.exitCode != 0) return selected.exitCode;
    LedgerQueries& queries = *selected.source.queries;
    LedgerTotal total;
    std::vector<ShownTotal> first;
    std::vector<ShownTotal> second;
    const bool months = kind != QStringLiteral("road");
    const TotalsBy totalsBy = kind == QStringLiteral("month") ? TotalsBy::Month : kind == QStringLiteral("use") ? TotalsBy::Use : TotalsBy::EntryRoad;
    const bool read = queries.Total(selected.selection, total) &&
                      NamedTotals(queries, selected.selection, totalsBy, *selected.names, first) &&
                      (months || NamedTotals(queries, selected.selection, TotalsBy::ExitRoad, *selected.names, second));
    if (!read) {
        PrintError(ByLanguage("台帳を読めません: %1", "cannot read the ledger: %1").arg(QString::fromStdString(queries.Error())));
        return ledger_exit::kLedger;
    }
    if (totalsBy == TotalsBy::Use) {
        // Business, then private, then the unmarked.
        std::stable_sort(first.begin(), first.end(), [](const ShownTotal& a, const ShownTotal& b) {
            return (a.key.isEmpty() ? 2 : a.key == QStringLiteral("business") ? 0 : 1) <
                   (b.key.isEmpty() ? 2 : b.key == QStringLiteral("business") ? 0 : 1);
        });
        for (ShownTotal& t : first) {
            t.key = t.key == QStringLiteral("business") ? ByLanguage("業務", "business")
                    : t.key == QStringLiteral("private") ? ByLanguage("私用", "private")
                                                         : ByLanguage("未指定", "none");
        }
        PrintTable(ByLanguage("用途", "use"), first, false, total);
    } else if (months) {
        PrintTable(ByLanguage("月", "month"), first, false, total);
    } else {
        PrintTable(ByLanguage("入口路線", "entry road"), first, true, total);
        std::fputs("\n", stdout);
        PrintTable(ByLanguage("出口路線", "exit road"), second, true, total);
    }
    return std::fflush(stdout) == 0 ? ledger_exit::kDone : ledger_exit::kOutput;
}
