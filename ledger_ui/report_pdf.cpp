// The report for a claim, painted on a PDF writer or a printer.
#include <algorithm>

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>

#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_table_model.h"
#include "ledger_ui/record_names.h"

namespace {

// The page is laid out in points and scaled to the device.
constexpr double kMargin = 42;
constexpr double kRowHeight = 15;
constexpr double kBodyPixels = 9;

struct ReportColumn {
    const char* title;
    double width;
    bool right;
};
constexpr ReportColumn kColumns[] = {
    {"日付", 62, false}, {"時刻", 38, false}, {"入口", 150, false},
    {"出口", 150, false}, {"料金", 58, true},  {"車両", 53, false},
};

QFont ReportFont(double pixels, bool bold = false) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

QString Place(const QString& route, const QString& gate) { return route + QLatin1Char(' ') + gate; }

// With one vehicle, named in the heading, its column gives way to the places.
double ColumnWidth(int column, bool vehicles) {
    if (vehicles) return kColumns[column].width;
    if (column == 5) return 0;
    return kColumns[column].width + (column == 2 || column == 3 ? kColumns[5].width / 2 : 0);
}

void PaintCells(QPainter& painter, double top, const QString (&texts)[6], bool vehicles) {
    double left = kMargin;
    const QFontMetricsF metrics(painter.font());
    for (int i = 0; i < 6; ++i) {
        const double width = ColumnWidth(i, vehicles);
        if (width <= 0) continue;
        const QRectF cell(left + 2, top, width - 4, kRowHeight);
        const QString text = metrics.elidedText(texts[i], Qt::ElideRight, cell.width());
        painter.drawText(cell, static_cast<int>(Qt::AlignVCenter | (kColumns[i].right ? Qt::AlignRight : Qt::AlignLeft)), text);
        left += width;
    }
}

// The one vehicle of the records, or the one asked for, or every vehicle.
QString VehicleText(const ReportHeading& heading, const std::vector<std::string>& vehicles) {
    if (!heading.vehicle.isEmpty()) return heading.vehicle;
    if (vehicles.size() == 1 && !vehicles.front().empty()) return QString::fromStdString(vehicles.front());
    return QStringLiteral("すべて");
}

}  // namespace

int ReportPageCount(std::int64_t rows) {
    return rows == 0 ? 1 : static_cast<int>((rows + kReportRowsPerPage - 1) / kReportRowsPerPage);
}

bool PaintReport(QPagedPaintDevice& device, const RecordStream& records, const ReportHeading& heading,
                 std::string& error) {
    LedgerTotal total;
    std::vector<LedgerTotal> byVehicle;
    if (!records.queries->Total(records.selection, total) ||
        !records.queries->Totals(records.selection, TotalsBy::Vehicle, byVehicle)) {
        error = records.queries->Error();
        return false;
    }
    std::vector<std::string> vehicleNames;
    for (const LedgerTotal& v : byVehicle) vehicleNames.push_back(v.key);
    const bool vehicles = vehicleNames.size() > 1;
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&device)) {
        error = "PDF";
        return false;
    }
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const double tableWidth = [] {
        double w = 0;
        for (const ReportColumn& c : kColumns) w += c.width;
        return w;
    }();
    const int pages = ReportPageCount(total.count);
    int pageIndex = -1;
    int onPage = kReportRowsPerPage;
    double top = kMargin;
    const auto startPage = [&] {
        ++pageIndex;
        onPage = 0;
        if (pageIndex > 0) device.newPage();
        top = kMargin;
        painter.setFont(ReportFont(18, true));
        painter.drawText(QRectF(kMargin, top, tableWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("ETC 利用明細"));
        top += 30;
        painter.setFont(ReportFont(10));
        painter.drawText(QRectF(kMargin, top, tableWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("期間: %1").arg(heading.period));
        top += 16;
        painter.drawText(QRectF(kMargin, top, tableWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("車両: %1").arg(VehicleText(heading, vehicleNames)));
        top += 24;
        painter.setFont(ReportFont(kBodyPixels, true));
        QString titles[6];
        for (int i = 0; i < 6; ++i) titles[i] = QString::fromUtf8(kColumns[i].title);
        PaintCells(painter, top, titles, vehicles);
        top += kRowHeight;
        painter.drawLine(QPointF(kMargin, top), QPointF(kMargin + tableWidth, top));
        painter.setFont(ReportFont(8));
        painter.drawText(QRectF(kMargin, page.height() - kMargin + 8, tableWidth, 14), Qt::AlignCenter,
                         QStringLiteral("%1 / %2").arg(pageIndex + 1).arg(pages));
        painter.setFont(ReportFont(kBodyPixels));
    };
    const bool read = records.queries->Each(records.selection, records.sort, [&](const KeptRecord& kept) {
        if (onPage == kReportRowsPerPage) startPage();
        const LedgerRecord& r = kept.record;
        const PlaceNames entry = records.names->Place(r.entry, r.entryName);
        const PlaceNames exit = r.Barrier() ? entry : records.names->Place(r.exit, r.exitName);
        const QString cells[6] = {
            QString::fromStdString(IsoDate(r.date)),
            QString::fromStdString(IsoTime(r.time).substr(0, 5)),
            Place(entry.route, entry.gate),
            Place(exit.route, exit.gate),
            FormatYen(r.fee),
            QString::fromStdString(r.vehicle),
        };
        PaintCells(painter, top, cells, vehicles);
        top += kRowHeight;
        ++onPage;
        return true;
    });
    if (!read) {
        error = records.queries->Error();
        painter.end();
        return false;
    }
    if (pageIndex < 0) startPage();
    painter.drawLine(QPointF(kMargin, top), QPointF(kMargin + tableWidth, top));
    painter.setFont(ReportFont(11, true));
    painter.drawText(QRectF(kMargin, top + 4, tableWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("合計 %1 件  %2").arg(total.count).arg(FormatYen(total.fee)));
    return painter.end();
}

bool ReportPdfBytes(const RecordStream& records, const ReportHeading& heading, std::string& bytes, std::string& error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("ETC 利用明細"));
        writer.setCreator(QStringLiteral("Tollvue"));
        if (!PaintReport(writer, records, heading, error)) return false;
    }
    bytes = buffer.data().toStdString();
    return true;
}
