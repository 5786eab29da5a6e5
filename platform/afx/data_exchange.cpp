// A dialog's data exchange, the same on both systems: a dialog binds its
// controls when it starts, and a class's DoDataExchange says which.
#include "platform/afx/afx.h"

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}
