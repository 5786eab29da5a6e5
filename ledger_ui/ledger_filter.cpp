/*
 * Decides whether a record passes the filter and turns typed or preset periods into pairs of
 * dates. RowMatches tests vehicle and period first and the free text last, comparing it with the
 * codes as a number and with the names as a part of them. The period functions return first and
 * last day, both inclusive, and an invalid date stands for no bound throughout.
 */
#include "ledger_ui/ledger_filter.h"

#include <QRegularExpression>

namespace {

// "5" finds road 005 but not 150.
bool CodeMatches(const QString& code, bool number, int value) {
    // Codes are compared as numbers, so leading zeros do not count. An empty code, as on a record
    // whose exit equals its entry, matches nothing, not even "0".
    if (!number || code.isEmpty()) return false;
    bool ok = false;
    const int codeValue = code.toInt(&ok);
    return ok && codeValue == value;
}

bool NameMatches(const PlaceNames* names, const QString& text) {
    return names != nullptr && (names->route.contains(text, Qt::CaseInsensitive) ||
                                names->gate.contains(text, Qt::CaseInsensitive));
}

}  // namespace

bool RowMatches(const LedgerRow& row, const LedgerFilter& filter) {
    if (!filter.vehicle.isEmpty() && row.vehicle != filter.vehicle) return false;
    // Dates are ISO text, so text order is date order.
    if (filter.from.isValid() && row.date < filter.from.toString(Qt::ISODate)) return false;
    // The last day itself is included.
    if (filter.to.isValid() && row.date > filter.to.toString(Qt::ISODate)) return false;
    const QString text = filter.text.trimmed();
    // Returns before the name search, so a record without any names still shows when nothing is
    // typed.
    if (text.isEmpty()) return true;
    bool number = false;
    const int value = text.toInt(&number);
    if (CodeMatches(row.entryRoute, number, value) || CodeMatches(row.entryGate, number, value) ||
        CodeMatches(row.exitRoute, number, value) || CodeMatches(row.exitGate, number, value)) {
        return true;
    }
    // Reached by numbers too: a "5" that fits no code can still be found inside a name.
    return NameMatches(row.entry, text) || NameMatches(row.exit, text);
}

std::optional<QDate> ParsePeriodDate(const QString& text, bool periodEnd) {
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    static const QRegularExpression day(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (const auto m = month.match(text); m.hasMatch()) {
        const QDate first(m.captured(1).toInt(), m.captured(2).toInt(), 1);
        // The pattern checks only the digits; this turns down a month such as 13.
        if (!first.isValid()) return std::nullopt;
        // Steps to the next month and back one day, which gets month lengths and leap years right:
        // 2028-02 becomes 2028-03-01, then 2028-02-29.
        return periodEnd ? first.addMonths(1).addDays(-1) : first;
    }
    if (const auto d = day.match(text); d.hasMatch()) {
        const QDate date(d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt());
        if (!date.isValid()) return std::nullopt;
        return date;
    }
    return std::nullopt;
}

std::pair<QDate, QDate> ThisMonth(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// Goes back from the first of the month, so the length of the earlier month plays no part and the
// year rolls over: 2027-01-15 gives 2026-12-01 to 2026-12-31.
std::pair<QDate, QDate> LastMonth(const QDate& today) { return ThisMonth(QDate(today.year(), today.month(), 1).addMonths(-1)); }

std::pair<QDate, QDate> ThisYear(const QDate& today) {
    return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
}

std::pair<QDate, QDate> MonthOf(const QString& yearMonth) {
    const auto first = ParsePeriodDate(yearMonth, false);
    // Unreadable text gives two invalid dates, which RowMatches takes as no bounds. A full date is
    // accepted as well and widens to its month.
    if (!first) return {};
    return ThisMonth(*first);
}
