#include <QApplication>
#include <QEventLoop>
#include <algorithm>
#include <vector>

#include "platform/afx/cross_thread.h"
#include "platform/afx/dialog_builder.h"
#include "platform/afx/modal_session.h"
#include "platform/afx/resources.h"

namespace {

std::vector<CDialog*> runningDialogs;  // window thread only

void FocusFirstTabStop(AfxWindow* dialog) {
    for (const auto& control : dialog->controls) {
        QWidget* widget = control->widget;
        if ((control->style & WS_TABSTOP) != 0 && widget != nullptr && widget->isEnabled() &&
            widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The objects lose their window before the widgets go.
void Teardown(CWnd* dialog, std::unique_ptr<AfxWindow> window) {
    for (auto& control : window->controls) {
        if (control->wnd != nullptr && control->wnd != control->ownWnd.get()) control->wnd->m_hWnd = nullptr;
        control->ownWnd->m_hWnd = nullptr;
        control->wnd = nullptr;
    }
    dialog->m_hWnd = nullptr;
    delete window->widget.data();
}

}  // namespace

CDialog* afx::InnermostDialog() { return runningDialogs.empty() ? nullptr : runningDialogs.back(); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr || !afx::OnWindowThread()) return -1;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
    const AFX_DLGTEMPLATE* dialogTemplate = afx::FindDialogTemplate(m_nIDTemplate);
    if (dialogTemplate == nullptr) return -1;

    // Without a parent the main window owns the dialog, as long as it is up.
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    if (owner == this || afx::WidgetOf(owner) == nullptr) owner = nullptr;
    std::unique_ptr<AfxWindow> window = afx::BuildDialog(*dialogTemplate, this, owner);
    AfxWindow* self = window.get();
    m_hWnd = self;
    if (this == AfxGetMainWnd()) afx::SetMainWindowClosing(false);

    runningDialogs.push_back(this);
    const afx::ModalSession session([this, self](int attempt) {
        if (self->ended) return;
        if (attempt == 1) AfxWindow::Send(this, WM_SYSCOMMAND, SC_CLOSE, 0);
        // A dialog that stays open after its close box is ended all the same.
        if (!self->ended) EndDialog(IDCANCEL);
    });

    if (AfxWindow::Send(this, WM_INITDIALOG, 0, 0) != FALSE) FocusFirstTabStop(self);
    if (!self->ended) {
        QWidget* widget = self->widget;
        widget->setWindowModality(owner != nullptr ? Qt::ApplicationModal : Qt::NonModal);
        afx::CenterDialog(self);
        widget->show();
        // Now that the frame is known (where the platform tells it at
        // once), the window itself is centred, not just its inside.
        afx::CenterDialog(self);
        widget->raise();
        widget->activateWindow();
        QEventLoop loop;
        self->loop = &loop;
        if (!self->ended) loop.exec(QEventLoop::DialogExec);
        self->loop = nullptr;
    }

    // WM_DESTROY while the window and its controls still exist.
    self->destroying = true;
    const bool isMain = this == AfxGetMainWnd();
    if (isMain) afx::SetMainWindowClosing(true);
    AfxWindow::Send(this, WM_DESTROY, 0, 0);
    const int result = self->result;
    Teardown(this, std::move(window));
    if (isMain) afx::SetMainWindowClosing(false);
    // The owner becomes the active window again, as when a dialog ends on
    // the original system.
    afx::ReactivateOwner(afx::WidgetOf(owner));
    runningDialogs.erase(std::find(runningDialogs.begin(), runningDialogs.end(), this));
    return result;
}

void CDialog::EndDialog(int result) {
    if (m_hWnd == nullptr || m_hWnd->kind != AfxKind::Dialog || m_hWnd->ended) return;
    m_hWnd->result = result;
    m_hWnd->ended = true;
    if (m_hWnd->loop != nullptr) m_hWnd->loop->exit();
    if (m_hWnd->widget != nullptr) m_hWnd->widget->hide();
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
