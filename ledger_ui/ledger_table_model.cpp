/*
 * Serves the records to a table view from two containers: m_rows owns them in the order they were
 * kept, and m_shown points at those that pass the filter, in display order. SetRows and SetFilter
 * rebuild m_shown through Refilter and SortShown, while sort only reorders it. All three emit
 * ShownChanged after the model is consistent again, so listeners can read Shown() at once. The
 * pointers hold only until m_rows is replaced, so they must not be kept across SetRows.
 */
#include "ledger_ui/ledger_table_model.h"

#include <QLocale>

#include <algorithm>

namespace {

// Names sort by name, then by number; a missing exit sorts first.
int ComparePlace(const QString& nameA, const QString& codeA, const QString& nameB, const QString& codeB) {
    if (const int byName = QString::compare(nameA, nameB); byName != 0) return byName;
    return QString::compare(codeA, codeB);
}

int CompareBy(int column, const LedgerRow& a, const LedgerRow& b) {
    switch (column) {
    case LedgerTableModel::Date:
        if (const int c = QString::compare(a.date, b.date); c != 0) return c;
        return QString::compare(a.time, b.time);
    case LedgerTableModel::Time:
        return QString::compare(a.time, b.time);
    case LedgerTableModel::EntryRoute:
        return ComparePlace(a.entry->route, a.entryRoute, b.entry->route, b.entryRoute);
    case LedgerTableModel::EntryGate:
        return ComparePlace(a.entry->gate, a.entryGate, b.entry->gate, b.entryGate);
    case LedgerTableModel::ExitRoute:
        return ComparePlace(a.exit->route, a.exitRoute, b.exit->route, b.exitRoute);
    case LedgerTableModel::ExitGate:
        return ComparePlace(a.exit->gate, a.exitGate, b.exit->gate, b.exitGate);
    case LedgerTableModel::Fee:
        // Compared rather than subtracted, because the difference of two qint64 fees may not fit
        // the int returned.
        return a.fee < b.fee ? -1 : (a.fee > b.fee ? 1 : 0);
    case LedgerTableModel::Vehicle:
        return QString::compare(a.vehicle, b.vehicle);
    default:
        return 0;
    }
}

}  // namespace

QString FormatYen(qint64 fee) { return QLocale(QLocale::Japanese, QLocale::Japan).toString(fee) + QStringLiteral("円"); }

QString PlaceText(const QString& name, const QString& code) {
    if (code.isEmpty()) return QString();
    // The two-argument arg fills both places in one pass, so a "%2" inside a name stays plain
    // text.
    return QStringLiteral("%1 (%2)").arg(name, code);
}

LedgerTableModel::LedgerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerTableModel::SetRows(LedgerRows rows) {
    beginResetModel();
    // These pointers lead into the rows about to be replaced, so they go first.
    m_shown.clear();
    m_rows = std::move(rows);
    Refilter();
    endResetModel();
    emit ShownChanged();
}

void LedgerTableModel::SetFilter(const LedgerFilter& filter) {
    // A full reset, since any number of rows may come or go; attached views lose their selection
    // with it.
    beginResetModel();
    m_filter = filter;
    Refilter();
    endResetModel();
    emit ShownChanged();
}

void LedgerTableModel::Refilter() {
    m_shown.clear();
    m_shown.reserve(m_rows.rows.size());
    for (const LedgerRow& row : m_rows.rows) {
        if (RowMatches(row, m_filter)) m_shown.push_back(&row);
    }
    SortShown();
}

void LedgerTableModel::SortShown() {
    if (m_sortColumn < 0 || m_sortColumn >= ColumnCount) return;  // kept order: rows are read by id
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Stable, with the kept order breaking ties, so equal rows never swap.
    std::stable_sort(m_shown.begin(), m_shown.end(), [column, ascending](const LedgerRow* a, const LedgerRow* b) {
        const int c = CompareBy(column, *a, *b);
        // Descending turns the test round instead of reversing the result, so ties keep their
        // order both ways: fees 500, 300, 500 sort to the first, third and second record.
        return ascending ? c < 0 : c > 0;
    });
}

void LedgerTableModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0) {
        // SortShown returns at once for a negative column and so can't undo an earlier sort. The
        // pointers all lead into m_rows.rows, so ordering them by address brings back the kept
        // order without filtering again; this relies on the rows lying side by side in memory.
        std::sort(m_shown.begin(), m_shown.end(), [](const LedgerRow* a, const LedgerRow* b) { return a < b; });
    } else {
        SortShown();
    }
    // Nothing outside keeps indexes into this table, so persistent ones are dropped.
    changePersistentIndexList(persistentIndexList(), QModelIndexList(persistentIndexList().size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit ShownChanged();
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_shown.size())) return {};
    const LedgerRow& row = *m_shown[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        return index.column() == Fee ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Date:
        return row.date;
    case Time:
        return row.time;
    case EntryRoute:
        return PlaceText(row.entry->route, row.entryRoute);
    case EntryGate:
        return PlaceText(row.entry->gate, row.entryGate);
    case ExitRoute:
        return PlaceText(row.exit->route, row.exitRoute);
    case ExitGate:
        return PlaceText(row.exit->gate, row.exitGate);
    case Fee:
        return FormatYen(row.fee);
    case Vehicle:
        return row.vehicle;
    default:
        return {};
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed by Column, so the titles must follow the order of that enum.
    static const char* const kTitles[ColumnCount] = {"日付", "時刻", "入口路線", "入口料金所", "出口路線", "出口料金所", "料金", "車両"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(kTitles[section]);
}
