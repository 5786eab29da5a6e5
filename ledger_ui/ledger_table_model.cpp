#include "ledger_ui/ledger_table_model.h"

#include <QColor>
#include <QFont>
#include <QLocale>

#include "ledger_ui/ledger_exports.h"

#include <climits>

QString FormatNumber(qint64 value) { return QLocale(QLocale::Japanese, QLocale::Japan).toString(value); }

QString FormatYen(qint64 fee) { return FormatNumber(fee) + QStringLiteral("円"); }

QString PlaceText(const QString& name, int code) {
    return QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(CodeText(code)));
}

RecordSort SortOf(int column, Qt::SortOrder order) {
    RecordSort sort;
    sort.descending = order == Qt::DescendingOrder;
    switch (column) {
    case LedgerTableModel::EntryRoute:
    case LedgerTableModel::EntryGate:
        sort.by = RecordOrder::Entry;
        break;
    case LedgerTableModel::ExitRoute:
    case LedgerTableModel::ExitGate:
        sort.by = RecordOrder::Exit;
        break;
    case LedgerTableModel::Fee:
        sort.by = RecordOrder::Fee;
        break;
    case LedgerTableModel::Vehicle:
        sort.by = RecordOrder::Vehicle;
        break;
    case LedgerTableModel::Date:
    case LedgerTableModel::Time:
        break;
    default:
        sort.descending = false;
        break;
    }
    return sort;
}

LedgerTableModel::LedgerTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerTableModel::SetSource(LedgerQueries* queries, const NameBook* names) {
    m_queries = queries;
    m_names = names;
    m_wholeCounted = false;
    Reload();
}

void LedgerTableModel::SetFilter(const LedgerFilter& filter) {
    m_filter = filter;
    beginResetModel();
    m_pages.clear();
    if (m_names != nullptr) m_selection = SelectionOf(m_filter, *m_names);
    Recount(false);
    endResetModel();
    emit ShownChanged();
    if (NeedsCount()) emit CountWanted();
}

void LedgerTableModel::Reload() {
    beginResetModel();
    m_pages.clear();
    if (m_names != nullptr) m_selection = SelectionOf(m_filter, *m_names);
    Recount(true);
    endResetModel();
    emit ShownChanged();
    if (NeedsCount()) emit CountWanted();
}

// The first page tells the count of a short selection; a longer one (and
// the whole ledger) is counted by the database after the first paint.
void LedgerTableModel::Recount(bool wholeToo) {
    m_error.clear();
    m_shown = {};
    if (wholeToo) m_wholeCounted = false;
    m_counted = true;
    if (m_queries == nullptr) return;
    Page page;
    if (!m_queries->Page(m_selection, m_sort, 0, kPageRows, page.records)) {
        m_error = m_queries->Error();
        return;
    }
    m_shown.count = static_cast<std::int64_t>(page.records.size());
    for (const KeptRecord& kept : page.records) m_shown.fee += kept.record.fee;
    const bool whole = page.records.size() < static_cast<std::size_t>(kPageRows);
    m_pages.push_front(std::move(page));
    m_counted = whole;
    if (whole && Unfiltered()) {
        m_whole = m_shown;
        m_wholeCounted = true;
    }
}

bool LedgerTableModel::Unfiltered() const {
    return m_filter.text.trimmed().isEmpty() && !m_filter.from.isValid() && !m_filter.to.isValid() && !m_filter.vehicle &&
           m_filter.use == UseFilter::Any && !m_filter.withHidden;
}

void LedgerTableModel::CountNow() {
    if (!NeedsCount() || m_queries == nullptr) return;
    if (!m_wholeCounted) {
        // Without a filter the shown records are the whole ledger.
        if (m_counted && Unfiltered()) {
            m_whole = m_shown;
        } else if (!m_queries->Total(RecordSelection{}, m_whole)) {
            m_error = m_queries->Error();
            return;
        }
        m_wholeCounted = true;
    }
    if (!m_counted) CountShown();
    emit ShownChanged();
}

void LedgerTableModel::CountShown() {
    LedgerTotal total;
    if (!m_queries->Total(m_selection, total)) {
        m_error = m_queries->Error();
        return;
    }
    m_counted = true;
    const std::int64_t shown = m_shown.count;
    if (total.count > shown) {
        beginInsertRows({}, static_cast<int>(shown), static_cast<int>(std::min<std::int64_t>(total.count, INT_MAX) - 1));
        m_shown = total;
        endInsertRows();
    } else {
        m_shown = total;
    }
    if (Unfiltered()) {
        m_whole = m_shown;
        m_wholeCounted = true;
    }
}

const KeptRecord* LedgerTableModel::RecordAt(int row) const {
    if (row < 0 || row >= rowCount() || m_queries == nullptr) return nullptr;
    const std::int64_t first = row / kPageRows * std::int64_t{kPageRows};
    for (auto page = m_pages.begin(); page != m_pages.end(); ++page) {
        if (page->first != first) continue;
        if (page != m_pages.begin()) m_pages.splice(m_pages.begin(), m_pages, page);
        const std::size_t at = static_cast<std::size_t>(row - first);
        return at < m_pages.front().records.size() ? &m_pages.front().records[at] : nullptr;
    }
    Page page;
    page.first = first;
    if (!m_queries->Page(m_selection, m_sort, first, kPageRows, page.records)) {
        m_error = m_queries->Error();
        return nullptr;
    }
    m_pages.push_front(std::move(page));
    while (m_pages.size() > kPagesKept) m_pages.pop_back();
    const std::size_t at = static_cast<std::size_t>(row - first);
    return at < m_pages.front().records.size() ? &m_pages.front().records[at] : nullptr;
}

std::size_t LedgerTableModel::HeldRows() const {
    std::size_t rows = 0;
    for (const Page& page : m_pages) rows += page.records.size();
    return rows;
}

PlaceNames LedgerTableModel::EntryNames(const KeptRecord& kept) const {
    return m_names->Place(kept.record.entry, kept.record.entryName);
}

PlaceNames LedgerTableModel::ExitNames(const KeptRecord& kept) const {
    return m_names->Place(kept.record.exit, kept.record.Barrier() ? kept.record.entryName : kept.record.exitName);
}

void LedgerTableModel::sort(int column, Qt::SortOrder order) {
    const RecordSort sort = SortOf(column, order);
    if (sort.by == m_sort.by && sort.descending == m_sort.descending) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_sort = sort;
    m_pages.clear();
    if (!m_counted) CountShown();
    // Nothing outside keeps indexes into this table, so persistent ones are dropped.
    changePersistentIndexList(persistentIndexList(), QModelIndexList(persistentIndexList().size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit ShownChanged();
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(std::min<std::int64_t>(m_shown.count, INT_MAX));
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        return index.column() == Fee ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole && role != Qt::FontRole) return {};
    const KeptRecord* kept = RecordAt(index.row());
    if (kept == nullptr) return {};
    if (role == Qt::ForegroundRole) return kept->marks.hidden ? QVariant(QColor(Qt::gray)) : QVariant();
    if (role == Qt::FontRole) {
        if (!kept->marks.hidden) return {};
        QFont font;
        font.setItalic(true);
        return font;
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == Purpose || index.column() == Note) return data(index, Qt::DisplayRole);
        return kept->marks.hidden ? QStringLiteral("隠した記録") : QVariant();
    }
    const LedgerRecord& r = kept->record;
    switch (index.column()) {
    case Date:
        return QString::fromStdString(IsoDate(r.date));
    case Time:
        return QString::fromStdString(IsoTime(r.time));
    case EntryRoute:
        return PlaceText(EntryNames(*kept).route, r.entry.route);
    case EntryGate:
        return PlaceText(EntryNames(*kept).gate, r.entry.gate);
    case ExitRoute:
        return r.Barrier() ? QString() : PlaceText(ExitNames(*kept).route, r.exit.route);
    case ExitGate:
        return r.Barrier() ? QString() : PlaceText(ExitNames(*kept).gate, r.exit.gate);
    case Fee:
        return FormatYen(r.fee);
    case Use:
        return UseText(kept->marks.use);
    case Purpose:
        return QString::fromStdString(kept->marks.purpose);
    case Note:
        return QString::fromStdString(kept->marks.note);
    case Vehicle:
        return QString::fromStdString(r.vehicle);
    default:
        return {};
    }
}

void LedgerTableModel::Rename() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::DisplayRole});
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kTitles[ColumnCount] = {"日付", "時刻", "入口路線", "入口料金所", "出口路線", "出口料金所",
                                                     "料金", "用途", "目的", "メモ", "車両"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(kTitles[section]);
}
