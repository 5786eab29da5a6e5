#include "ledger_ui/month_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QToolTip>

#include "ledger_ui/ledger_table_model.h"

namespace {

// A round step giving four to eight lines up to highest.
qint64 Step(qint64 highest) {
    qint64 step = 1;
    while (highest / step > 8) {
        if (highest / (step * 2) <= 8) return step * 2;
        if (highest / (step * 5) <= 8) return step * 5;
        step *= 10;
    }
    return step;
}

}  // namespace

QChart* MakeMonthChart(const std::vector<ShownTotal>& months, const std::function<void(const QString&)>& clicked) {
    auto* set = new QBarSet(QStringLiteral("合計"));
    QStringList categories;
    qint64 highest = 0;
    for (const ShownTotal& month : months) {
        set->append(static_cast<qreal>(month.fee));
        categories << month.key;
        highest = std::max(highest, month.fee);
    }
    auto* series = new QBarSeries;
    series->append(set);
    // Amounts show when a bar is pointed at: a label over a narrow bar would not fit.
    QObject::connect(set, &QBarSet::hovered, set, [set, categories](bool over, int index) {
        if (!over || index < 0 || index >= categories.size()) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1: %2").arg(categories.at(index),
                                                                        FormatYen(static_cast<qint64>(set->at(index)))));
    });
    QObject::connect(set, &QBarSet::clicked, set, [categories, clicked](int index) {
        if (index >= 0 && index < categories.size()) clicked(categories.at(index));
    });
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("月別の通行料金"));
    chart->legend()->hide();
    auto* monthsAxis = new QBarCategoryAxis;
    monthsAxis->append(categories);
    monthsAxis->setTitleText(QStringLiteral("月"));
    if (categories.size() > 12) monthsAxis->setLabelsAngle(-90);
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    series->attachAxis(monthsAxis);
    // Yen labels written out, with their unit: no title turned sideways.
    const qint64 step = Step(std::max<qint64>(highest, 1000));
    const qint64 top = (std::max<qint64>(highest, 1) + step - 1) / step * step;
    auto* yen = new QCategoryAxis;
    yen->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yen->setStartValue(0);
    yen->append(QStringLiteral("0円"), 0);
    for (qint64 value = step; value <= top; value += step) yen->append(FormatYen(value), static_cast<qreal>(value));
    yen->setRange(0, static_cast<qreal>(top));
    chart->addAxis(yen, Qt::AlignLeft);
    series->attachAxis(yen);
    return chart;
}
