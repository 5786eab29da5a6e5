// The main window's own messages: the about item, the minimised picture,
// the window colour.
#include "app/about_dialog.h"
#include "app/tollvue_dialog.h"

void CTollvueDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system keeps the low four bits for itself.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDialog about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CTollvueDialog::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

HCURSOR CTollvueDialog::OnQueryDragIcon() { return icon; }

HBRUSH CTollvueDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The default handler also sets the system's text colour, which stays.
    const HBRUSH systemBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    switch (nCtlColor) {
        case CTLCOLOR_DLG:
            return dialogBrush;
        case CTLCOLOR_STATIC:
            pDC->SetBkMode(TRANSPARENT);
            return staticBrush;
        default:
            return systemBrush;
    }
}
