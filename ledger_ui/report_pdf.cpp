// The claim report, painted on a PDF writer or a printer. It is laid out
// twice from the ledger: once to know the number of pages, once to paint.
#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>

#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_table_model.h"
#include "ledger_ui/record_names.h"

namespace {

// The page is laid out in points and scaled to the device.
constexpr double kMargin = 36;
constexpr double kPadding = 2.5;
constexpr double kBodyPixels = 8;
constexpr double kFooter = 22;

struct ReportColumn {
    const char* title;
    double weight;  // share of the width
    bool right;
};
// 日付 時刻 入口 出口 用途 目的 料金 [車両]
constexpr ReportColumn kColumns[] = {
    {"日付", 54, false}, {"時刻", 30, false}, {"入口", 118, false}, {"出口", 118, false},
    {"用途", 28, false}, {"目的", 98, false}, {"料金", 50, true},   {"車両", 62, false},
};
constexpr int kColumnCount = 8;
constexpr int kVehicleColumn = 7;

// Sized in pixels because the painter is already scaled: one pixel is then one point, whatever the
// device's resolution. A fraction in the size is cut off.
QFont ReportFont(double pixels, bool bold = false) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

constexpr int kWrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;

class Layout {
public:
    Layout(QPainter& painter, QPagedPaintDevice& device, QSizeF page, bool vehicles)
        : m_painter(painter), m_device(device), m_page(page), m_vehicles(vehicles) {
        double weights = 0;
        for (int i = 0; i < kColumnCount; ++i) weights += Weight(i);
        const double width = page.width() - 2 * kMargin;
        for (int i = 0; i < kColumnCount; ++i) m_widths[i] = Weight(i) / weights * width;
    }

    // paint false: only counts the pages.
    void Start(bool paint, int pages) {
        m_paint = paint;
        m_pages = pages;
        m_pageIndex = 0;
        m_top = kMargin;
    }
    int Pages() const { return m_pageIndex + 1; }
    double Width() const { return m_page.width() - 2 * kMargin; }

    // A block of lines of one font, wrapped to the width.
    void Text(const QString& text, const QFont& font, int align = static_cast<int>(Qt::AlignLeft)) {
        const QFontMetricsF metrics(font, &m_device);
        const QRectF box = metrics.boundingRect(QRectF(0, 0, Width(), 1e6), align | kWrap, text);
        const double height = box.height() + 2;
        Room(height);
        if (m_paint) {
            m_painter.setFont(font);
            m_painter.drawText(QRectF(kMargin, m_top, Width(), height), align | kWrap, text);
        }
        m_top += height;
    }
    void Space(double height) { m_top += height; }

    void Header() { Row(Titles(), ReportFont(kBodyPixels, true), true); }

    // A table row; a new page gets the header again first.
    void Row(const std::array<QString, kColumnCount>& cells, const QFont& font, bool header = false, bool rule = false) {
        const QFontMetricsF metrics(font, &m_device);
        double height = 0;
        for (int i = 0; i < kColumnCount; ++i) {
            if (m_widths[i] <= 0) continue;
            const QRectF box = metrics.boundingRect(QRectF(0, 0, m_widths[i] - 2 * kPadding, 1e6),
                                                    Align(i) | kWrap, cells[static_cast<std::size_t>(i)]);
            height = std::max(height, box.height());
        }
        height += 2 * kPadding;
        if (!header && Room(height)) Header();
        if (m_paint) {
            m_painter.setFont(font);
            if (rule || header) m_painter.drawLine(QPointF(kMargin, m_top), QPointF(kMargin + Width(), m_top));
            double left = kMargin;
            for (int i = 0; i < kColumnCount; ++i) {
                if (m_widths[i] <= 0) continue;
                m_painter.drawText(QRectF(left + kPadding, m_top + kPadding, m_widths[i] - 2 * kPadding, height),
                                   Align(i) | kWrap, cells[static_cast<std::size_t>(i)]);
                left += m_widths[i];
            }
            if (header) m_painter.drawLine(QPointF(kMargin, m_top + height), QPointF(kMargin + Width(), m_top + height));
        }
        m_top += height;
    }

    void Footer() {
        if (!m_paint) return;
        m_painter.setFont(ReportFont(8));
        m_painter.drawText(QRectF(kMargin, m_page.height() - kMargin, Width(), 12), Qt::AlignCenter,
                           QStringLiteral("%1 / %2").arg(m_pageIndex + 1).arg(m_pages));
    }

private:
    double Weight(int column) const { return column == kVehicleColumn && !m_vehicles ? 0 : kColumns[column].weight; }
    static int Align(int column) {
        return static_cast<int>((kColumns[column].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    static std::array<QString, kColumnCount> Titles() {
        std::array<QString, kColumnCount> titles;
        for (int i = 0; i < kColumnCount; ++i) titles[static_cast<std::size_t>(i)] = QString::fromUtf8(kColumns[i].title);
        return titles;
    }
    // True when a new page had to be started for height.
    bool Room(double height) {
        if (m_top + height <= m_page.height() - kMargin - kFooter) return false;
        Footer();
        ++m_pageIndex;
        if (m_paint) m_device.newPage();
        m_top = kMargin;
        return true;
    }

    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    QSizeF m_page;
    bool m_vehicles;
    double m_widths[kColumnCount] = {};
    bool m_paint = false;
    int m_pages = 1;
    int m_pageIndex = 0;
    double m_top = kMargin;
};

QString Place(const PlaceNames& names) { return names.route + QLatin1Char(' ') + names.gate; }

QString UseName(const std::string& key) {
    if (key == "business") return QStringLiteral("業務");
    if (key == "private") return QStringLiteral("私用");
    return QStringLiteral("未指定");
}

}  // namespace

bool PaintReport(QPagedPaintDevice& device, const RecordStream& records, const ReportHeading& heading,
                 std::string& error) {
    RecordStream inOrder = records;
    inOrder.sort = {};  // a claim goes by date
    LedgerTotal total;
    std::vector<LedgerTotal> byVehicle;
    std::vector<LedgerTotal> byUse;
    if (!records.queries->Total(records.selection, total) ||
        !records.queries->Totals(records.selection, TotalsBy::Vehicle, byVehicle) ||
        !records.queries->Totals(records.selection, TotalsBy::Use, byUse)) {
        error = records.queries->Error();
        return false;
    }
    QStringList vehicleNames;
    for (const LedgerTotal& v : byVehicle) vehicleNames << QString::fromStdString(v.key);
    const bool vehicles = vehicleNames.size() > 1;
    QString vehicleText = heading.vehicle;
    if (vehicleText.isEmpty()) vehicleText = vehicleNames.size() == 1 ? vehicleNames.front() : vehicleNames.join(QStringLiteral("、"));
    if (vehicleText.isEmpty()) vehicleText = QStringLiteral("(車両名なし)");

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
    Layout layout(painter, device, page, vehicles);
    const QDate made = heading.made.isValid() ? heading.made : QDate::currentDate();

    const auto run = [&](bool paint, int pages) {
        layout.Start(paint, pages);
        layout.Text(QStringLiteral("ETC 通行料金 精算書"), ReportFont(16, true));
        layout.Space(4);
        const QFont body = ReportFont(10);
        layout.Text(QStringLiteral("期間: %1").arg(heading.period), body);
        layout.Text(QStringLiteral("車両: %1").arg(vehicleText), body);
        QString claimant = heading.claimant.isEmpty() ? QStringLiteral("(未設定)") : heading.claimant;
        if (!heading.section.isEmpty()) claimant = heading.section + QStringLiteral("　") + claimant;
        layout.Text(QStringLiteral("申請者: %1").arg(claimant), body);
        layout.Text(QStringLiteral("作成日: %1").arg(made.toString(QStringLiteral("yyyy年M月d日"))), body);
        layout.Space(8);
        layout.Header();
        const QFont cell = ReportFont(kBodyPixels);
        const QFont bold = ReportFont(kBodyPixels, true);
        QString month;
        LedgerTotal monthTotal;
        const auto subtotal = [&] {
            if (month.isEmpty()) return;
            std::array<QString, kColumnCount> cells;
            cells[0] = QStringLiteral("%1 小計").arg(month);
            cells[2] = QStringLiteral("%1 件").arg(FormatNumber(monthTotal.count));
            cells[6] = FormatYen(monthTotal.fee);
            layout.Row(cells, bold, false, true);
        };
        const bool read = records.queries->Each(inOrder.selection, inOrder.sort, [&](const KeptRecord& kept) {
            const LedgerRecord& r = kept.record;
            const QString recordMonth = QString::fromStdString(IsoMonth(r.date));
            if (recordMonth != month) {
                subtotal();
                month = recordMonth;
                monthTotal = {};
            }
            ++monthTotal.count;
            monthTotal.fee += r.fee;
            const PlaceNames entry = records.names->Place(r.entry, r.entryName);
            const PlaceNames exit = r.Barrier() ? entry : records.names->Place(r.exit, r.exitName);
            QString purpose = QString::fromStdString(kept.marks.purpose);
            if (!kept.marks.note.empty()) {
                purpose += (purpose.isEmpty() ? QString() : QStringLiteral(" / ")) + QString::fromStdString(kept.marks.note);
            }
            layout.Row({QString::fromStdString(IsoDate(r.date)), QString::fromStdString(IsoTime(r.time).substr(0, 5)),
                        Place(entry), Place(exit), UseText(kept.marks.use), purpose, FormatYen(r.fee),
                        QString::fromStdString(r.vehicle)},
                       cell);
            return true;
        });
        if (!read) return false;
        subtotal();
        layout.Space(10);
        for (const char* key : {"business", "private", ""}) {
            const auto found = std::find_if(byUse.begin(), byUse.end(), [key](const LedgerTotal& t) { return t.key == key; });
            if (found == byUse.end()) continue;
            const LedgerTotal& use = *found;
            std::array<QString, kColumnCount> cells;
            cells[0] = QStringLiteral("%1 計").arg(UseName(use.key));
            cells[2] = QStringLiteral("%1 件").arg(FormatNumber(use.count));
            cells[6] = FormatYen(use.fee);
            layout.Row(cells, bold, false, true);
        }
        std::array<QString, kColumnCount> cells;
        cells[0] = QStringLiteral("合計");
        cells[2] = QStringLiteral("%1 件").arg(FormatNumber(total.count));
        cells[6] = FormatYen(total.fee);
        layout.Row(cells, ReportFont(10, true), false, true);
        layout.Footer();
        return true;
    };
    if (!run(false, 1) || !run(true, layout.Pages())) {
        error = records.queries->Error();
        painter.end();
        return false;
    }
    return painter.end();
}

bool ReportPdfBytes(const RecordStream& records, const ReportHeading& heading, std::string& bytes, std::string& error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("ETC 通行料金 精算書"));
        writer.setCreator(QStringLiteral("Tollvue"));
        if (!PaintReport(writer, records, heading, error)) return false;
    }
    bytes = buffer.data().toStdString();
    return true;
}
