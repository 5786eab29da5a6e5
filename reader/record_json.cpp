/*
 * Turns one stored record into a compact JSON object, converting its CP932 texts to UTF-8, putting
 * separators into date and time and writing the fee as a number.
 */
#include "reader/record_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

#include "history/record_table.h"
#include "platform/codepage/cp932.h"

namespace {

QString Text(const std::string& cp932Text) { return QString::fromStdString(cp932::ToUtf8(cp932Text)); }

// Cut by character position, as the list rebuilds them: a decoded date is
// always 8 digits and a time 6.
QString Date(const std::string& digits) {
    // "20240131" becomes "2024-01-31". Fewer than 6 characters would make the last substr throw
    // std::out_of_range.
    return QString::fromStdString(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2));
}

QString Time(const std::string& digits) {
    return QString::fromStdString(digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2));
}

}  // namespace

// QJsonObject sorts its keys, so the output order is alphabetical and not the order written here.
// The line break is left to the caller.
std::string RecordJsonLine(const StoredRecord& record) {
    const QJsonObject object{
        {"date", Date(record.date)},
        {"time", Time(record.time)},
        {"entry_route", Text(record.entryRouteNumber)},
        {"entry_route_name", Text(record.entryRouteName)},
        {"entry_gate", Text(record.entryGateNumber)},
        {"entry_gate_name", Text(record.entryGateName)},
        {"exit_route", Text(record.exitRouteNumber)},
        {"exit_route_name", Text(record.exitRouteName)},
        {"exit_gate", Text(record.exitGateNumber)},
        {"exit_gate_name", Text(record.exitGateName)},
        {"fee", static_cast<int>(std::strtol(record.fee.c_str(), nullptr, 10))},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
