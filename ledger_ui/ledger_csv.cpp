// The full export for spreadsheets: every stored field of each record.
#include <QStringList>

#include "ledger_ui/csv_field.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/record_names.h"

namespace {

const char kHeader[] =
    "日付,時刻,入口路線番号,入口路線,入口料金所番号,入口料金所,出口路線番号,出口路線,出口料金所番号,出口料金所,"
    "料金,車両,用途,目的,メモ,非表示,印の日時,読んだ日時,読んだ機器,記録のバイト";

QString Text(const std::string& text) { return CsvField(QString::fromStdString(text)); }

}  // namespace

QString UseText(RecordUse use) {
    switch (use) {
    case RecordUse::Business:
        return QStringLiteral("業務");
    case RecordUse::Private:
        return QStringLiteral("私用");
    case RecordUse::None:
        break;
    }
    return QString();
}

bool LedgerCsvBytes(const RecordStream& records, std::string& bytes, std::string& error) {
    std::string out = "\xEF\xBB\xBF" + std::string(kHeader) + "\r\n";
    const bool ok = records.queries->Each(records.selection, records.sort, [&](const KeptRecord& kept) {
        const LedgerRecord& r = kept.record;
        const PlaceNames entry = records.names->Place(r.entry, r.entryName);
        const PlaceNames exit = records.names->Place(r.exit, r.Barrier() ? r.entryName : r.exitName);
        QString frame;
        for (const std::uint8_t byte : r.frame) frame += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
        const QStringList fields = {
            Text(IsoDate(r.date)),
            Text(IsoTime(r.time)),
            Text(CodeText(r.entry.route)),
            CsvField(entry.route),
            Text(CodeText(r.entry.gate)),
            CsvField(entry.gate),
            Text(CodeText(r.exit.route)),
            CsvField(exit.route),
            Text(CodeText(r.exit.gate)),
            CsvField(exit.gate),
            QString::number(r.fee),
            Text(r.vehicle),
            UseText(kept.marks.use),
            Text(kept.marks.purpose),
            Text(kept.marks.note),
            kept.marks.hidden ? QStringLiteral("1") : QStringLiteral("0"),
            kept.marks.markedAt ? Text(IsoInstant(*kept.marks.markedAt)) : QString(),
            Text(IsoInstant(r.readAt)),
            Text(r.device),
            frame,
        };
        out += (fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toStdString();
        return true;
    });
    if (!ok) {
        error = records.queries->Error();
        return false;
    }
    bytes = std::move(out);
    return true;
}
