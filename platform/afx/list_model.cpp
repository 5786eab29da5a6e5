/*
 * Holds a list view's columns and rows and announces each change to the attached Qt views. Text
 * coming in is stored as a cell with both the original bytes and their decoded form; data() shows
 * the decoded form, while Text() returns the bytes. A row is as wide as the column list, except
 * that it keeps one cell when there is no column, and InsertColumn and DeleteColumn keep the two
 * in step.
 */
#include "platform/afx/list_model.h"

#include <algorithm>

#include "platform/afx/qt_text.h"

namespace {

AfxListModel::Cell MakeCell(const char* text) {
    AfxListModel::Cell cell;
    cell.bytes = text != nullptr ? text : "";
    cell.display = afx::FromCp932(cell.bytes);
    return cell;
}

}  // namespace

int AfxListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int AfxListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant AfxListModel::data(const QModelIndex& index, int role) const {
    // Text() checks both indexes, so the unchecked subscripts below stay in range. An invalid
    // index has row and column -1 and ends here.
    const std::string* text = Text(index.row(), index.column());
    if (text == nullptr) return QVariant();
    if (role == Qt::DisplayRole) {
        return rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())].display;
    }
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

QVariant AfxListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return QVariant();
    if (role == Qt::DisplayRole) return columns[static_cast<std::size_t>(section)].title.display;
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

int AfxListModel::InsertColumn(int column, const char* title, int format, int width) {
    if (column < 0) return -1;
    // A position past the end appends: with 3 columns, 10 becomes 3, and the return value tells
    // the caller so.
    column = std::min(column, columnCount());
    // Must be read before the insert; afterwards the list always has a column and the first one
    // could not be told apart.
    const bool hadColumns = !columns.empty();
    beginInsertColumns(QModelIndex(), column, column);
    columns.insert(columns.begin() + column, Column{MakeCell(title), format, width});
    // The first column takes the cell that each row already holds.
    if (hadColumns) {
        // A new column 1 turns a row {a, b} into {a, empty, b}.
        for (auto& row : rows)
            row.insert(row.begin() + std::min<std::ptrdiff_t>(column, static_cast<std::ptrdiff_t>(row.size())), Cell{});
    }
    endInsertColumns();
    return column;
}

bool AfxListModel::DeleteColumn(int column) {
    if (column < 0 || column >= columnCount()) return false;
    beginRemoveColumns(QModelIndex(), column, column);
    columns.erase(columns.begin() + column);
    // The last column leaves the item's own cell in place.
    if (!columns.empty()) {
        // Rows are still as wide as the list was before the erase, so the checked column exists in
        // each of them.
        for (auto& row : rows) row.erase(row.begin() + column);
    }
    endRemoveColumns();
    return true;
}

const AfxListModel::Column* AfxListModel::GetColumn(int column) const {
    if (column < 0 || column >= columnCount()) return nullptr;
    // Points into the vector, so it holds only until a column is inserted or deleted.
    return &columns[static_cast<std::size_t>(column)];
}

int AfxListModel::InsertRow(int row, const char* text) {
    if (row < 0) return -1;
    row = std::min(row, rowCount());
    beginInsertRows(QModelIndex(), row, row);
    // At least one cell even with no column, so cells[0] exists.
    std::vector<Cell> cells(CellsPerRow());
    cells[0] = MakeCell(text);
    rows.insert(rows.begin() + row, std::move(cells));
    endInsertRows();
    return row;
}

bool AfxListModel::SetText(int row, int column, const char* text) {
    // The limit is the row's width, not columnCount(), so the item text in column 0 can be set
    // before a column exists.
    if (row < 0 || row >= rowCount() || column < 0 || static_cast<std::size_t>(column) >= CellsPerRow()) return false;
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = MakeCell(text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    return true;
}

const std::string* AfxListModel::Text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || static_cast<std::size_t>(column) >= CellsPerRow()) return nullptr;
    return &rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].bytes;
}

void AfxListModel::Clear() {
    beginResetModel();
    // The columns stay; only the rows go.
    rows.clear();
    endResetModel();
}
