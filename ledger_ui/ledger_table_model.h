// The records behind the Records table, paged in from the ledger: only the
// rows on screen and a margin around them are in memory, the row count is
// the database's count, and sorting by a column is the query's order.
#pragma once

#include <QAbstractTableModel>

#include <list>
#include <vector>

#include "ledger/ledger_queries.h"
#include "ledger_ui/ledger_filter.h"
#include "ledger_ui/record_names.h"

class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Time, EntryRoute, EntryGate, ExitRoute, ExitGate, Fee, Use, Purpose, Note, Vehicle, ColumnCount };
    static constexpr int kPageRows = 200;
    static constexpr std::size_t kPagesKept = 6;

    explicit LedgerTableModel(QObject* parent = nullptr);

    // Neither is owned; both outlive the model (or are set again).
    void SetSource(LedgerQueries* queries, const NameBook* names);
    void SetFilter(const LedgerFilter& filter);
    // The ledger or the names changed: count again, read pages again.
    void Reload();
    // Only the names changed: the same rows, named again.
    void Rename();

    const LedgerFilter& Filter() const { return m_filter; }
    const RecordSelection& Selection() const { return m_selection; }
    const RecordSort& Order() const { return m_sort; }
    // The count and fee total of what is shown, and of the whole ledger.
    // A selection of more than a page, and the whole ledger, are counted
    // only by CountNow (the window calls it once its first rows are
    // painted, CountWanted says when to); Counted() says when.
    const LedgerTotal& ShownTotal() const { return m_shown; }
    const LedgerTotal& LedgerWhole() const { return m_whole; }
    bool Counted() const { return m_counted && m_wholeCounted; }
    // Counts now what is still to be counted.
    void CountNow();
    bool NeedsCount() const { return !m_counted || !m_wholeCounted; }
    // The record of a row, read in when it is not; null past the end or
    // when the ledger failed (Error() says why).
    const KeptRecord* RecordAt(int row) const;
    PlaceNames EntryNames(const KeptRecord& kept) const;
    PlaceNames ExitNames(const KeptRecord& kept) const;
    const std::string& Error() const { return m_error; }
    // Rows read from the ledger and held now.
    std::size_t HeldRows() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Column -1 goes back to date and time order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void ShownChanged();
    void CountWanted();

private:
    struct Page {
        std::int64_t first = 0;
        std::vector<KeptRecord> records;
    };
    void Recount(bool wholeToo);
    void CountShown();
    bool Unfiltered() const;

    LedgerQueries* m_queries = nullptr;
    const NameBook* m_names = nullptr;
    LedgerFilter m_filter;
    RecordSelection m_selection;
    RecordSort m_sort;
    LedgerTotal m_shown;
    LedgerTotal m_whole;
    bool m_counted = true;
    bool m_wholeCounted = false;
    mutable std::list<Page> m_pages;  // the most recently used first
    mutable std::string m_error;
};

// The sort of a column of the table.
RecordSort SortOf(int column, Qt::SortOrder order);

// "1,340円"
QString FormatYen(qint64 fee);
// "12,345"
QString FormatNumber(qint64 value);
// "東浜自動車道 (110)"
QString PlaceText(const QString& name, int code);
