// The usage-statement CSV.
#include <QStringList>

#include "ledger_ui/csv_field.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/record_names.h"
#include "platform/codepage/cp932.h"

namespace {

// Today's layout has the rebate's two fields after the fee.
const char kHeader15[] =
    "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
    "ＥＴＣ割引額,通行料金,還元額適用料金,後納料金,車種,車両番号,ＥＴＣカード番号,備考";
const char kHeader13[] =
    "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
    "ＥＴＣ割引額,通行料金,車種,車両番号,ＥＴＣカード番号,備考";

}  // namespace

bool StatementCsvBytes(const RecordStream& records, std::string& bytes, std::string& error) {
    return StatementCsvBytes(records, StatementLayout::Current, bytes, error);
}

bool Statement13CsvBytes(const RecordStream& records, std::string& bytes, std::string& error) {
    return StatementCsvBytes(records, StatementLayout::Thirteen, bytes, error);
}

bool StatementCsvBytes(const RecordStream& records, StatementLayout layout, std::string& bytes, std::string& error) {
    const bool current = layout == StatementLayout::Current;
    std::string out = cp932::FromUtf8Lossy(std::string(current ? kHeader15 : kHeader13) + "\r\n");
    const bool ok = records.queries->Each(records.selection, records.sort, [&](const KeptRecord& kept) {
        const LedgerRecord& r = kept.record;
        const std::string iso = IsoDate(r.date);
        const QString date = QString::fromStdString(iso.substr(2, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(8, 2));
        const QString time = QString::fromStdString(IsoTime(r.time).substr(0, 5));
        const PlaceNames entry = records.names->Place(r.entry, r.entryName);
        const QString exitGate = r.Barrier() ? entry.gate : records.names->Place(r.exit, r.exitName).gate;
        QStringList fields = {date, time, date, time, CsvField(entry.gate), CsvField(exitGate), QString(), QString(),
                              QString::number(r.fee)};
        // The card knows of no rebate: none applied, and the whole fee paid later.
        if (current) fields << QStringLiteral("0") << QString::number(r.fee);
        fields << QString() << CsvField(QString::fromStdString(r.vehicle)) << QString() << QString();
        out += cp932::FromUtf8Lossy((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toStdString());
        return true;
    });
    if (!ok) {
        error = records.queries->Error();
        return false;
    }
    bytes = std::move(out);
    return true;
}
