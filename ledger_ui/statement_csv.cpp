// The usage-statement CSV.
#include "ledger_ui/ledger_exports.h"
#include "platform/codepage/cp932.h"

namespace {

// Thirteen columns, in the same order as the fields array in StatementCsvBytes; a change to one
// needs the same change in the other.
const char kHeader[] =
    "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
    "ＥＴＣ割引額,通行料金,車種,車両番号,ＥＴＣカード番号,備考";

// Quoted only when it must be: a vehicle's name is the user's own text.
QString Field(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: A"1 becomes "A""1".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

std::string StatementCsvBytes(const ShownRows& rows) {
    QString text = QString::fromUtf8(kHeader) + QStringLiteral("\r\n");
    for (const LedgerRow* row : rows) {
        // Cuts by position, so the date must be YYYY-MM-DD: 2024-03-05 becomes 24/03/05.
        const QString date = row->date.mid(2, 2) + QLatin1Char('/') + row->date.mid(5, 2) + QLatin1Char('/') +
                             row->date.mid(8, 2);
        const QString time = row->time.left(5);
        const QString exitGate = row->exitRoute.isEmpty() ? row->entry->gate : row->exit->gate;
        // A row holds one date and time, which fill both the from and the to columns. Empty
        // strings keep the place of columns the ledger has no value for.
        const QString fields[] = {date,
                                  time,
                                  date,
                                  time,
                                  Field(row->entry->gate),
                                  Field(exitGate),
                                  QString(),
                                  QString(),
                                  QString::number(row->fee),
                                  QString(),
                                  Field(row->vehicle),
                                  QString(),
                                  QString()};
        text += QStringList(std::begin(fields), std::end(fields)).join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Converted once at the end, so the header and fields share one encoding; the lossy conversion
    // does not stop the export at a character the code page lacks.
    return cp932::FromUtf8Lossy(text.toStdString());
}
