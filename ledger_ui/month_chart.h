// The months' bar chart: yen with thousands separators on a level axis,
// a bar's amount shown when it is pointed at.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "ledger_ui/ledger_summary.h"

class QChart;

// clicked gets the month of a bar clicked.
QChart* MakeMonthChart(const std::vector<ShownTotal>& months, const std::function<void(const QString&)>& clicked);
