// The records behind the Records table: every record read once, the shown
// ones filtered and sorted in memory, so a view costs only its visible rows.
#pragma once

#include <QAbstractTableModel>

#include "ledger_ui/ledger_filter.h"
#include "ledger_ui/ledger_rows.h"
#include "ledger_ui/ledger_summary.h"

class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Time, EntryRoute, EntryGate, ExitRoute, ExitGate, Fee, Vehicle, ColumnCount };

    explicit LedgerTableModel(QObject* parent = nullptr);

    void SetRows(LedgerRows rows);
    void SetFilter(const LedgerFilter& filter);
    const LedgerFilter& Filter() const { return m_filter; }
    const ShownRows& Shown() const { return m_shown; }
    const QStringList& Vehicles() const { return m_rows.vehicles; }
    qint64 RecordCount() const { return static_cast<qint64>(m_rows.rows.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Column -1 goes back to the order the records were kept in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void ShownChanged();

private:
    void Refilter();
    void SortShown();

    LedgerRows m_rows;
    LedgerFilter m_filter;
    ShownRows m_shown;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// "1,340円"
QString FormatYen(qint64 fee);
// "東浜自動車道 (110)"; "" without a code.
QString PlaceText(const QString& name, const QString& code);
