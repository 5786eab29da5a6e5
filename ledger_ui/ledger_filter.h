// Which records are shown: a period, a road or gate, a vehicle.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

#include "ledger_ui/ledger_rows.h"

struct LedgerFilter {
    QDate from;  // invalid: no bound
    QDate to;
    QString text;     // a road or gate name (part of it) or number
    QString vehicle;  // empty: every vehicle
};

bool RowMatches(const LedgerRow& row, const LedgerFilter& filter);

// YYYY-MM or YYYY-MM-DD. A month is its first day as a start and its last
// day as an end.
std::optional<QDate> ParsePeriodDate(const QString& text, bool periodEnd);

// The periods of the one-click buttons, around today.
std::pair<QDate, QDate> ThisMonth(const QDate& today);
std::pair<QDate, QDate> LastMonth(const QDate& today);
std::pair<QDate, QDate> ThisYear(const QDate& today);
std::pair<QDate, QDate> MonthOf(const QString& yearMonth);  // "YYYY-MM"
