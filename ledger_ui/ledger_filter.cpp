#include "ledger_ui/ledger_filter.h"

#include <QRegularExpression>

#include "ledger_ui/record_names.h"

std::chrono::year_month_day DayOf(const QDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

QDate DateOf(const std::chrono::year_month_day& day) {
    return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

RecordSelection SelectionOf(const LedgerFilter& filter, const NameBook& names) {
    RecordSelection selection;
    if (filter.from.isValid()) selection.from = DayOf(filter.from);
    if (filter.to.isValid()) selection.to = DayOf(filter.to);
    if (filter.vehicle) selection.vehicle = filter.vehicle->toStdString();
    selection.place = MakePlaceFilter(filter.text.toStdString(), names.Database());
    selection.use = filter.use;
    selection.withHidden = filter.withHidden;
    return selection;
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
