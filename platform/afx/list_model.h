// The rows and columns of a list view in report view. Texts are kept as
// the code page 932 bytes the program set, so that it reads back exactly
// what it wrote; the display text is made once per cell.
#pragma once

#include <QAbstractTableModel>
#include <QEvent>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/afx/list_cell_cache.h"

class AfxListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Cell {
        std::string bytes;
        QString display;
    };
    struct Column {
        Cell title;
        int format = 0;
        int width = 0;  // as set, even when 0 or less
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int InsertColumn(int column, const char* title, int format, int width);
    bool DeleteColumn(int column);
    const Column* GetColumn(int column) const;
    int InsertRow(int row, const char* text);
    bool SetText(int row, int column, const char* text);
    const std::string* Text(int row, int column) const;
    void Clear();

private:
    // Each row holds a cell for the item and one for every column after
    // the first: at least one, even with no column.
    std::size_t CellsPerRow() const { return columns.empty() ? 1 : columns.size(); }

    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
};

// The view, with what the list control needs of its protected parts.
class AfxListView : public QTableView {
public:
    explicit AfxListView(QWidget* parent) : QTableView(parent), m_cells(new AfxCellPictureDelegate(this)) {
        setItemDelegate(m_cells);
        m_paintWindow.setSingleShot(true);
        m_paintWindow.setInterval(kPaintIntervalMs);
        QObject::connect(&m_paintWindow, &QTimer::timeout, this, [this] { EndPaintWindow(); });
    }
    // Scroll ranges follow rows and columns at once, even before the view
    // is shown.
    void Relayout() { updateGeometries(); }

    // Painting the whole view costs far more than adding a row. A row that
    // comes alone is painted at once; rows that follow it within a display
    // frame wait and are painted together at its end.
    void ThrottleRepaint() {
        if (m_paintWindow.isActive()) {
            if (updatesEnabled()) setUpdatesEnabled(false);
            return;
        }
        m_paintWindow.start();
    }

protected:
    void changeEvent(QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange) m_cells->Forget();
        QTableView::changeEvent(event);
    }

private:
    void EndPaintWindow() {
        if (updatesEnabled()) return;
        setUpdatesEnabled(true);  // paints what waited
        m_paintWindow.start();    // and a burst that goes on waits again
    }

    static constexpr int kPaintIntervalMs = 16;
    QTimer m_paintWindow;
    AfxCellPictureDelegate* m_cells;
};
