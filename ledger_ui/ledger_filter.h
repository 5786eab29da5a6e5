// Which records are shown: a period, a road or gate, a vehicle; and the
// selection the ledger's queries take for it.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

#include "ledger/ledger_queries.h"

class NameBook;

struct LedgerFilter {
    QDate from;  // invalid: no bound
    QDate to;
    QString text;  // a road or gate name (part of it) or number
    std::optional<QString> vehicle;  // none: every vehicle ("" is a private car's)
    UseFilter use = UseFilter::Any;
    bool withHidden = false;
};

// The selection for filter; a name is searched in the book's database.
RecordSelection SelectionOf(const LedgerFilter& filter, const NameBook& names);

std::chrono::year_month_day DayOf(const QDate& date);
QDate DateOf(const std::chrono::year_month_day& day);

// YYYY-MM or YYYY-MM-DD. A month is its first day as a start and its last
// day as an end.
std::optional<QDate> ParsePeriodDate(const QString& text, bool periodEnd);

// The periods of the one-click buttons, around today.
std::pair<QDate, QDate> ThisMonth(const QDate& today);
std::pair<QDate, QDate> LastMonth(const QDate& today);
std::pair<QDate, QDate> ThisYear(const QDate& today);
std::pair<QDate, QDate> MonthOf(const QString& yearMonth);  // "YYYY-MM"
