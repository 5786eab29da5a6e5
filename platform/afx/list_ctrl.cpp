/*
 * Implements the report-style list control on a table view and its model. CreateListView makes
 * both and records the model in the control's window; the CListCtrl methods then find them again
 * through ViewOf and ModelOf. Contents go to the model and appearance to the view, and methods
 * that add or remove rows or columns ask the view for a new layout afterwards. When the window,
 * view or model is gone, the methods return a failure or empty value.
 */
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <cstring>

#include "platform/afx/controls.h"
#include "platform/afx/dialog_units.h"
#include "platform/afx/list_model.h"

namespace afx {

namespace {

// The kind is tested before the cast, as the cast itself checks nothing. The result may be null
// even for a list window, when its widget no longer exists.
AfxListView* ViewOf(const CWnd* list) {
    AfxWindow* window = WindowOf(list);
    if (window == nullptr || window->kind != AfxKind::ListView || window->list == nullptr) return nullptr;
    return static_cast<AfxListView*>(window->widget.data());
}

AfxListModel* ModelOf(const CWnd* list) {
    AfxWindow* window = WindowOf(list);
    return window != nullptr && window->kind == AfxKind::ListView ? window->list : nullptr;
}

// At least 1, so the result can be used as a divisor.
int RowHeight(const AfxListView* view) { return std::max(1, view->verticalHeader()->defaultSectionSize()); }

// Used both at creation and on later style changes. Only the grid and full-row bits have an effect
// here.
void ApplyExtendedStyle(AfxListView* view, DWORD exStyle) {
    view->setShowGrid((exStyle & LVS_EX_GRIDLINES) != 0);
    view->setSelectionBehavior((exStyle & LVS_EX_FULLROWSELECT) != 0 ? QAbstractItemView::SelectRows
                                                                     : QAbstractItemView::SelectItems);
    view->viewport()->update();
}

}  // namespace

QWidget* CreateListView(AfxWindow* control, QWidget* dialogWidget) {
    auto* view = new AfxListView(dialogWidget);
    auto* model = new AfxListModel(view);
    control->list = model;
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets Tab leave the list for the next control instead of walking through the cells.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    // The window system's list scrolls by whole rows; columns by pixels.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    // The header honours its minimum height in every resize mode, so it is lowered before the row
    // height is set.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font the view has at this moment: a font 16 pixels high gives rows of
    // 20.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    QHeaderView* header = view->horizontalHeader();
    // Allows columns of width 0, which InsertColumn can ask for.
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    if ((control->style & WS_BORDER) != 0) {
        view->setFrameStyle(QFrame::Box | QFrame::Plain);
        view->setLineWidth(1);
    } else {
        view->setFrameStyle(QFrame::NoFrame);
    }
    // Styles may already be recorded in the control before the view exists; this is where they
    // take effect.
    ApplyExtendedStyle(view, control->listExStyle);
    return view;
}

}  // namespace afx

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int) {
    AfxListView* view = afx::ViewOf(this);
    if (view == nullptr) return -1;
    // ModelOf cannot be null here, because ViewOf has already required the window to have a model.
    const int at = afx::ModelOf(this)->InsertColumn(column, heading, format, width);
    // The index the model returns is used, not the one asked for. A negative width becomes 0 for
    // the view, while the model is given the width as passed.
    if (at >= 0) view->setColumnWidth(at, std::max(width, 0));
    view->Relayout();
    return at;
}

BOOL CListCtrl::DeleteColumn(int column) {
    AfxListModel* model = afx::ModelOf(this);
    if (model == nullptr || !model->DeleteColumn(column)) return FALSE;
    // The model may outlive its view while the window is torn down.
    if (AfxListView* view = afx::ViewOf(this)) view->Relayout();
    return TRUE;
}

int CListCtrl::InsertItem(int item, LPCSTR text) {
    AfxListModel* model = afx::ModelOf(this);
    AfxListView* view = afx::ViewOf(this);
    if (model == nullptr || view == nullptr) return -1;
    // Comes before the insertion, since adding a row makes the view repaint its visible rows.
    view->ThrottleRepaint();
    const int at = model->InsertRow(item, text);
    view->Relayout();
    return at;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    AfxListModel* model = afx::ModelOf(this);
    // No new layout is requested here: the text changes but the number of rows and columns does
    // not.
    return model != nullptr && model->SetText(item, subItem, text) ? TRUE : FALSE;
}

BOOL CListCtrl::DeleteAllItems() {
    AfxListModel* model = afx::ModelOf(this);
    if (model == nullptr) return FALSE;
    model->Clear();
    if (AfxListView* view = afx::ViewOf(this)) view->Relayout();
    return TRUE;
}

// Reads the recorded value, so it needs the window but not the view.
DWORD CListCtrl::GetExtendedStyle() const { return m_hWnd != nullptr ? m_hWnd->listExStyle : 0; }

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    AfxListView* view = afx::ViewOf(this);
    // 0 here means that there is no view; it is also the answer when no style was set before.
    if (view == nullptr) return 0;
    const DWORD previous = m_hWnd->listExStyle;
    // The whole value is replaced and kept, including bits the view does not act on, so
    // GetExtendedStyle gives back what was set. To add one bit, a caller must combine it with the
    // current style.
    m_hWnd->listExStyle = exStyle;
    afx::ApplyExtendedStyle(view, exStyle);
    return previous;
}

CSize CListCtrl::ApproximateViewRect(CSize, int count) const {
    // In report view the proposed size does not matter: the answer is the
    // columns' width and the height of the header and the rows.
    AfxListView* view = afx::ViewOf(this);
    if (view == nullptr) return CSize();
    // A negative count means the rows now in the list; 0 asks for the header and frame alone.
    const int rows = count < 0 ? view->model()->rowCount() : count;
    int width = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column) width += view->columnWidth(column);
    const int frame = 2 * view->frameWidth();
    const int header = view->horizontalHeader()->sizeHint().height();
    // With columns of 100 and 150, a frame of 1, a header of 24 and 10 rows of 20, the answer is
    // 252 by 226.
    return CSize(width + frame, header + rows * afx::RowHeight(view) + frame);
}

BOOL CListCtrl::Scroll(CSize size) {
    AfxListView* view = afx::ViewOf(this);
    if (view == nullptr) return FALSE;
    // Comes first because the scroll bars clamp a new value to their current range, which must
    // match the present rows and columns.
    view->Relayout();
    // Rows scroll whole: pixels become rows, rounded.
    const int rows = afx::MulDiv(size.cy, 1, afx::RowHeight(view));
    QScrollBar* vertical = view->verticalScrollBar();
    vertical->setValue(vertical->value() + rows);
    QScrollBar* horizontal = view->horizontalScrollBar();
    // The horizontal bar counts pixels, as set in CreateListView, so this distance needs no
    // conversion.
    horizontal->setValue(horizontal->value() + size.cx);
    return TRUE;
}

