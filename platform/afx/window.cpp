#include "platform/afx/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "platform/afx/cross_thread.h"
#include "platform/afx/gdi.h"
#include "platform/afx/qt_text.h"

// ---- AfxWindow -------------------------------------------------------------

AfxWindow* AfxWindow::FindControl(int controlId) const {
    for (const auto& control : controls) {
        if (control->id == controlId) return control.get();
    }
    return nullptr;
}

AfxWindow* AfxWindow::FindControl(const QWidget* control) const {
    for (const auto& entry : controls) {
        if (entry->widget == control) return entry.get();
    }
    return nullptr;
}

namespace afx {

namespace {

bool mainWindowClosing = false;  // window thread only

// Brings the widget into line with window->text. Dialogs and push buttons are given the converted
// text, while group boxes and static texts are only asked to repaint.
void ShowText(AfxWindow* window) {
    QWidget* widget = window->widget;
    if (widget == nullptr) return;
    switch (window->kind) {
        case AfxKind::Dialog: widget->setWindowTitle(FromCp932(window->text)); break;
        case AfxKind::PushButton:
            if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(FromCp932(window->text));
            break;
        case AfxKind::GroupBox:
        case AfxKind::StaticText: widget->update(); break;
        case AfxKind::StaticIcon:
        case AfxKind::ListView: break;
    }
}

}  // namespace

QWidget* VisibleMainWidget() {
    QWidget* widget = WidgetOf(AfxGetMainWnd());
    return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

void ReactivateOwner(QWidget* owner) {
    if (owner == nullptr) return;
    owner->activateWindow();
    // The owner is also the timer's context object, so Qt drops the callback if the owner is
    // destroyed first.
    QTimer::singleShot(0, owner, [owner] {
        // A modal window that has opened in the meantime keeps the activation.
        if (owner->isVisible() && QApplication::activeModalWidget() == nullptr) owner->activateWindow();
    });
}

bool MainWindowClosing() { return mainWindowClosing; }
void SetMainWindowClosing(bool closing) { mainWindowClosing = closing; }

}  // namespace afx

// ---- CWnd ------------------------------------------------------------------

// Here a window keeps all it needs in the window itself (AfxWindow).
struct CWnd::Kept {};

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // An object that goes while its window stays hands the window back to
    // the library's own object.
    if (m_hWnd != nullptr && m_hWnd->wnd == this) {
        // If the object being destroyed is ownWnd itself, the record gets null instead of a
        // pointer to a dead object.
        m_hWnd->wnd = m_hWnd->ownWnd.get() != this ? m_hWnd->ownWnd.get() : nullptr;
    }
}

void CWnd::SetWindowText(LPCSTR text) {
    if (!afx::OnWindowThread()) {
        struct Call {
            CWnd* window;
            LPCSTR text;
        } call{this, text};
        // The struct and the caller's text are only borrowed, so the call must have run by the
        // time CallOnWindowThread returns.
        afx::CallOnWindowThread(
            [](void* c) { static_cast<Call*>(c)->window->SetWindowText(static_cast<Call*>(c)->text); }, &call);
        return;
    }
    if (m_hWnd == nullptr) return;
    // Null counts as empty text. The bytes are stored even when there is no widget to show them.
    m_hWnd->text = text != nullptr ? text : "";
    afx::ShowText(m_hWnd);
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (!afx::OnWindowThread()) {
        struct Call {
            CWnd* window;
            int id;
            LPCSTR text;
        } call{this, id, text};
        afx::CallOnWindowThread(
            [](void* c) {
                auto* args = static_cast<Call*>(c);
                args->window->SetDlgItemText(args->id, args->text);
            },
            &call);
        return;
    }
    // An id without a control, or a control without an object, is passed over silently.
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!afx::OnWindowThread()) {
        struct Call {
            CWnd* window;
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
            LRESULT result;
        } call{this, message, wParam, lParam, 0};
        // The window thread enters this same method, takes the direct path there and leaves the
        // answer in call.result for the sender.
        afx::CallOnWindowThread(
            [](void* c) {
                auto* args = static_cast<Call*>(c);
                args->result = args->window->SendMessage(args->message, args->wParam, args->lParam);
            },
            &call);
        return call.result;
    }
    if (m_hWnd == nullptr) return 0;
    return AfxWindow::Send(this, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = afx::WidgetOf(this);
    if (widget == nullptr) return FALSE;
    // Delivered only while the window is still there.
    const QPointer<QWidget> alive(widget);
    QMetaObject::invokeMethod(
        widget,
        [this, alive, message, wParam, lParam] {
            if (alive) SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (m_hWnd == nullptr) return nullptr;
    AfxWindow* control = m_hWnd->FindControl(id);
    // This is the object bound at the moment: a pointer fetched before DDX_Control is not the one
    // returned after it.
    return control != nullptr ? control->wnd : nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* widget = afx::WidgetOf(this);
    if (widget == nullptr) return FALSE;
    // Read before the change, because the result tells whether the window was disabled until now,
    // not whether the call worked.
    const bool wasDisabled = widget->testAttribute(Qt::WA_Disabled);
    widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    QWidget* widget = afx::WidgetOf(this);
    return widget != nullptr && widget->isWindow() && widget->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (rect == nullptr) return;
    *rect = RECT{0, 0, 0, 0};
    QWidget* widget = afx::WidgetOf(this);
    if (widget == nullptr) return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        // Inside the border and the scroll bars, as a list view's client
        // area is; the header belongs to it.
        QRect inside = area->contentsRect();
        // For example, contents of 200 by 100 with a visible vertical bar 16 wide give a client
        // area of 184 by 100.
        int width = inside.width();
        int height = inside.height();
        if (area->verticalScrollBar()->isVisible()) width -= area->verticalScrollBar()->width();
        if (area->horizontalScrollBar()->isVisible()) height -= area->horizontalScrollBar()->height();
        *rect = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
        return;
    }
    *rect = RECT{0, 0, widget->width(), widget->height()};
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    if (m_hWnd == nullptr) return nullptr;
    HICON& slot = bigIcon ? m_hWnd->bigIcon : m_hWnd->smallIcon;
    const HICON previous = slot;
    slot = icon;
    if (QWidget* widget = m_hWnd->widget; widget != nullptr && widget->isWindow()) {
        QIcon windowIcon;
        // The icon is built again from both slots, so that setting one size does not lose the
        // other.
        for (HICON each : {m_hWnd->bigIcon, m_hWnd->smallIcon}) {
            if (each != nullptr && !each->image.isNull()) windowIcon.addPixmap(QPixmap::fromImage(each->image));
        }
        widget->setWindowIcon(windowIcon);
    }
    return previous;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // A control object that already has a window is left alone, so a repeated data exchange does
    // not bind it again.
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || control.m_hWnd != nullptr) return;
    AfxWindow* dialog = pDX->m_pDlgWnd->m_hWnd;
    AfxWindow* window = dialog != nullptr ? dialog->FindControl(id) : nullptr;
    if (window == nullptr) return;
    control.m_hWnd = window;
    // GetDlgItem now returns the program's object. ownWnd stays alive in the record, ready for
    // ~CWnd to put back.
    window->wnd = &control;
}
