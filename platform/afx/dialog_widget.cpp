/*
 * Turns the toolkit's paint, close, menu and key events of a dialog into messages for the dialog's
 * own message map. Keys arrive by two ways, from the widget itself and from watched controls
 * through the event filter, and both end in HandleKey. Close requests become WM_SYSCOMMAND
 * messages, so the widget closes only once the window is marked as ended or being destroyed.
 */
#include "platform/afx/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

AfxDialogWidget::AfxDialogWidget(AfxWindow* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_window(window) {}

// A control that is not watched handles Enter or Esc first, and the dialog sees only the keys it
// passes on.
void AfxDialogWidget::WatchKeys(QWidget* control) { control->installEventFilter(this); }

void AfxDialogWidget::paintEvent(QPaintEvent*) {
    // WM_PAINT goes through the map; its default processing, or a paint
    // device context, paints the background.
    m_window->painting = true;
    // Cleared before each send, so that a value left from the previous paint does not count for
    // this one.
    m_window->painted = false;
    AfxWindow::Send(m_window->wnd, WM_PAINT, 0, 0);
    m_window->painting = false;
}

void AfxDialogWidget::closeEvent(QCloseEvent* event) {
    // The dialog is already on its way out here; asking the program again would hold up its own
    // closing.
    if (m_window->ended || m_window->destroying) {
        event->accept();
        return;
    }
    // The close box and Alt+F4 of the window manager: the program decides.
    event->ignore();
    AfxWindow::Send(m_window->wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void AfxDialogWidget::contextMenuEvent(QContextMenuEvent* event) {
    // On the dialog's background: static controls let clicks through.
    if (childAt(event->pos()) != nullptr) {
        event->ignore();
        return;
    }
    afx::ShowSystemMenu(m_window, event->globalPos());
}

void AfxDialogWidget::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

bool AfxDialogWidget::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the key, so the focused control never sees an Enter or Esc the
    // dialog has acted on. Other keys go on to the control.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

bool AfxDialogWidget::HandleKey(QKeyEvent* event) {
    // The Enter key of the numeric pad carries the keypad modifier; without this mask it would
    // fail the test for no modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiers != Qt::NoModifier) return false;
            PressDefaultButton();
            return true;
        case Qt::Key_Escape:
            if (modifiers != Qt::NoModifier) return false;
            afx::SendCancel(m_window);
            return true;
        case Qt::Key_F4:
            if (modifiers != Qt::AltModifier) return false;
            AfxWindow::Send(m_window->wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        case Qt::Key_Space:
            if (modifiers != Qt::AltModifier) return false;
            afx::ShowSystemMenu(m_window, mapToGlobal(QPoint(0, 0)));
            return true;
        case Qt::Key_F1:
            if (modifiers != Qt::NoModifier) return false;
            if (CWinApp* app = AfxGetApp()) {
                LRESULT result = 0;
                app->OnWndMsg(WM_COMMAND, afx::MakeWParam(static_cast<int>(ID_HELP), 0), 0, &result);
            }
            // The key counts as handled even when there is no application object to take the help
            // command.
            return true;
        default: return false;
    }
}

void AfxDialogWidget::PressDefaultButton() {
    // A push button with the focus takes Enter; otherwise the default
    // button, or the OK command when the dialog has none.
    AfxWindow* focused = m_window->FindControl(focusWidget());
    if (focused != nullptr && focused->kind == AfxKind::PushButton) {
        AfxWindow::SendClick(focused);
        return;
    }
    if (AfxWindow* button = m_window->FindControl(m_window->defaultId)) {
        AfxWindow::SendClick(button);
        return;
    }
    AfxWindow::Send(m_window->wnd, WM_COMMAND, afx::MakeWParam(IDOK, BN_CLICKED), 0);
}

namespace afx {

// A dialog without a Cancel button still gets the command, with 0 in place of the control's
// handle; only a button that exists and is disabled stops it.
void SendCancel(AfxWindow* dialog) {
    AfxWindow* cancel = dialog->FindControl(IDCANCEL);
    QWidget* button = cancel != nullptr ? cancel->widget.data() : nullptr;
    if (button != nullptr && !button->isEnabled()) return;
    AfxWindow::Send(dialog->wnd, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

}  // namespace afx
