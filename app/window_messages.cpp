// The main window's own messages: the ledger and about items, the minimised picture,
// the window colour.
#include "app/about_dialog.h"
#include "app/app_texts.h"
#include "app/tollvue_dialog.h"

#include <string>

void CTollvueDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system keeps the low four bits for itself.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDialog about;
        about.DoModal();
    } else if ((nID & 0xFFF0) == IDM_LEDGER) {
        StartLedgerWindow();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// The ledger window is its own program, beside this program's file.
void CTollvueDialog::StartLedgerWindow() {
    char self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self - 1) return;
    // '/' is never the second byte of a double-byte character.
    const std::string path(self, length);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    // Appended in place: GCC 12 at -O2 takes "text" + string for an
    // overlapping copy.
    std::string program = "\"";
    program.append(path, 0, slash + 1);
    program += "tollvue-ledger\"";
    if (WinExec(program.c_str(), SW_SHOWNORMAL) <= 31) {
        AfxMessageBox(app_text::kLedgerProgramMissing, MB_ICONEXCLAMATION | MB_OK);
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
