// Delivering messages to the window objects and their default handling,
// over the toolkit's widgets; the maps' lookup is in message_map.cpp.
#include <QPainter>
#include <QWindow>

#include "platform/afx/dialog_widget.h"
#include "platform/afx/gdi.h"
#include "platform/afx/window.h"

// ---- Delivery --------------------------------------------------------------

namespace {

// The message being handled, so that Default() knows what to process.
struct CurrentMessage {
    CWnd* target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const CurrentMessage* previous;
};
const CurrentMessage* current = nullptr;  // window thread only

void PaintDialogBackground(AfxWindow* window) {
    QWidget* widget = window != nullptr ? window->widget.data() : nullptr;
    if (widget == nullptr || !window->painting || window->painted) return;
    const AfxColors colors = AfxWindow::AskColors(window, CTLCOLOR_DLG);
    QPainter painter(widget);
    painter.fillRect(widget->rect(), colors.background);
    window->painted = true;
}

void StartSystemMove(AfxWindow* window) {
    QWidget* widget = window != nullptr ? window->widget.data() : nullptr;
    if (widget == nullptr) return;
    if (QWindow* handle = widget->windowHandle()) handle->startSystemMove();
}

}  // namespace

LRESULT AfxWindow::Send(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (target == nullptr) return 0;
    const CurrentMessage frame{target, message, wParam, lParam, current};
    current = &frame;
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        // Commands go through the virtual OnCommand, as the window system's
        // class library routes them.
        if (!target->OnCommand(wParam, lParam)) result = DefaultProcessing(target, message, wParam, lParam);
    } else if (!target->OnWndMsg(message, wParam, lParam, &result)) {
        result = DefaultProcessing(target, message, wParam, lParam);
    }
    current = frame.previous;
    return result;
}

LRESULT AfxWindow::DefaultProcessing(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    AfxWindow* window = target->m_hWnd;
    switch (message) {
        case WM_INITDIALOG:
            if (auto* dialog = dynamic_cast<CDialog*>(target)) return dialog->OnInitDialog();
            return TRUE;
        case WM_SETTEXT:
            target->SetWindowText(reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: Send(target, WM_CLOSE, 0, 0); break;
                case SC_MOVE: StartSystemMove(window); break;
                default: break;
            }
            return 0;
        case WM_CLOSE:
            if (window != nullptr && window->kind == AfxKind::Dialog) afx::SendCancel(window);
            return 0;
        case WM_PAINT:
            PaintDialogBackground(window);
            return 0;
        case AFX_WM_CTLCOLOR: {
            const auto* info = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
            return reinterpret_cast<LRESULT>(target->CWnd::OnCtlColor(reinterpret_cast<CDC*>(wParam),
                                                                      info != nullptr ? info->pWnd : nullptr,
                                                                      info != nullptr ? info->nCtlType : CTLCOLOR_DLG));
        }
        default: return 0;
    }
}

void AfxWindow::SendClick(AfxWindow* control) {
    if (control == nullptr || control->dialog == nullptr) return;
    QWidget* widget = control->widget;
    if (widget != nullptr && !widget->isEnabled()) return;
    Send(control->dialog->wnd, WM_COMMAND, afx::MakeWParam(control->id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

AfxColors AfxWindow::AskColors(AfxWindow* window, UINT kind) {
    AfxWindow* dialog = window->dialog != nullptr ? window->dialog : window;
    CDC dc;
    const AFX_CTLCOLOR info{window->wnd, kind};
    auto brush = reinterpret_cast<HBRUSH>(
        Send(dialog->wnd, AFX_WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&info)));
    if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
    AfxColors colors;
    colors.background = afx::ToQColor(brush->color);
    colors.text = afx::ToQColor(dc.m_hDC->textColor);
    colors.opaqueText = dc.m_hDC->bkMode != TRANSPARENT;
    colors.textBackground = afx::ToQColor(dc.m_hDC->bkColor);
    return colors;
}

// ---- Default handlers ------------------------------------------------------

LRESULT CWnd::Default() {
    if (current == nullptr || current->target != this) return 0;
    return AfxWindow::DefaultProcessing(this, current->message, current->wParam, current->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    return OnWndMsg(WM_COMMAND, wParam, lParam, &result);
}

void CWnd::OnSysCommand(UINT nID, LPARAM lParam) { AfxWindow::DefaultProcessing(this, WM_SYSCOMMAND, nID, lParam); }

void CWnd::OnPaint() { AfxWindow::DefaultProcessing(this, WM_PAINT, 0, 0); }

HCURSOR CWnd::OnQueryDragIcon() { return nullptr; }

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd*, UINT) {
    // Only buttons, static texts and the dialog itself ask: each is on the
    // face colour.
    if (pDC != nullptr) {
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        pDC->m_hDC->bkColor = GetSysColor(COLOR_BTNFACE);
    }
    return GetSysColorBrush(COLOR_BTNFACE);
}

void CWnd::OnDestroy() {}
