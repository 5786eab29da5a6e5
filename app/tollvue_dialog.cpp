#include "app/tollvue_dialog.h"

BEGIN_MESSAGE_MAP(CTollvueDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_CONVERT, OnConvert)
    ON_MESSAGE(WM_HISTORY_RECORD, OnHistoryRecordMessage)
    ON_MESSAGE(WM_LEDGER_NEWS, OnLedgerNewsMessage)
END_MESSAGE_MAP()

CTollvueDialog::CTollvueDialog(CWnd* pParent) : CDialog(IDD, pParent) {
    icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CTollvueDialog::~CTollvueDialog() = default;

void CTollvueDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HISTORY_LIST, historyList);
}

// The monitor thread waits in SendMessage until the record is in the table;
// the record stays its own.
LRESULT CTollvueDialog::OnHistoryRecordMessage(WPARAM wParam, LPARAM lParam) {
    // AddHistoryRecord takes only the record, so the frame reaches it through this member; it is
    // null when the sender passed 0.
    historyFrame = reinterpret_cast<const BYTE*>(wParam);
    AddHistoryRecord(*reinterpret_cast<const HistoryRecord*>(lParam));
    // The frame is the sender's, so no pointer to it may outlast the message.
    historyFrame = nullptr;
    return 0;
}
