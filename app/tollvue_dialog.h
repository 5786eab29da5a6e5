// The main window. It owns nearly all of the program's state; each
// subsystem folder defines its own member functions.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/resource.h"
#include "database/route_gate_entry.h"
#include "history/history_record.h"
#include "ledger/ledger_sink.h"
#include "platform/afx/afx.h"

// Carries a decoded record (lParam: const HistoryRecord*) and its frame
// (wParam: the 30 bytes, or 0) from the monitor thread to the window
// thread, sent synchronously.
inline constexpr UINT WM_HISTORY_RECORD = WM_USER + 1;
// Posted by the ledger's thread: its failure (wParam 0) or frames it kept
// apart as unreadable (wParam 1, lParam their number) is told on the window thread.
inline constexpr UINT WM_LEDGER_NEWS = WM_USER + 2;

class CTollvueDialog : public CDialog {
public:
    explicit CTollvueDialog(CWnd* pParent = nullptr);
    ~CTollvueDialog() override;

    enum { IDD = IDD_TOLLVUE_DIALOG };

    // Start-up and settings (app/).
    void LoadSettings();

    // The serial port (serial/). Results: OpenPort 1 or 0; ReadPort and
    // WritePort 0 done, 1 no port, 2 failed transfer.
    int OpenPort(HANDLE& port, int number, int baudRate, int dataBits, int parity, int stopBits, int overlapped);
    int ReadPort(HANDLE port, BYTE* buffer, int count, int overlapped);
    int WritePort(HANDLE port, const BYTE* bytes, int count, int overlapped);
    void ClosePort(HANDLE port);
    void StartMonitor();
    void StopMonitor();
    UINT MonitorLoop();

    // The unit's protocol (protocol/). 1 for success, 0 otherwise.
    int AssembleFrame(int count);
    // A frame from the bytes already held after the previous one, if
    // complete; no read.
    int AssembleHeldFrame();
    int InterpretFrame();
    int SendReply(const BYTE* bytes, int length);
    void Trace(const void* bytes, int length, int kind);

    // The history table (history/).
    void AddHistoryRecord(const HistoryRecord& record);

    // The ledger, which keeps every new record for good (app/).
    void StartLedger();
    void StopLedger();

    // The route and toll-gate database (database/).
    int LoadRouteGateDatabase();
    void LookupRouteGate(CString routeNumber, CString gateNumber, CString& routeName, CString& gateName);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    void StartLedgerWindow();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnClear();
    afx_msg void OnDestroy();
    afx_msg void OnSave();
    afx_msg void OnConvert();
    afx_msg LRESULT OnHistoryRecordMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLedgerNewsMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

public:
    // The window's state, in the order of its start-up. Public so that the
    // tests can look at it.
    int portNumber = 1;
    BOOL showNames = TRUE;
    CString workingDirectory;
    CString settingsFolder;
    CString databaseFolder;
    CString settingsFileName;
    CString databaseFileName;
    int SessionState = 0;  // set by every accepted frame before it is read
    int historyCount = 0;
    std::vector<HistoryRecord> historyRecords;   // grows past 100
    std::vector<RouteGateEntry> routeGateEntries;  // every accepted line
    CBrush dialogBrush;
    CBrush staticBrush;
    BOOL monitorStopped = TRUE;
    CListCtrl historyList;
    HICON icon = nullptr;
    HANDLE stopEvent = nullptr;
    CWinThread* monitorThread = nullptr;
    HANDLE waitHandles[2] = {nullptr, nullptr};  // stop event, comm-wait event
    std::unique_ptr<LedgerKeeper> ledger;
    std::string ledgerDevice;  // the port's device, as the ledger names it
    std::mutex ledgerNewsLock;  // the ledger's thread writes the failure, the window thread reads it
    LedgerFailure ledgerFailure;
    int ledgerNotKept = 0;
    const BYTE* historyFrame = nullptr;  // the frame of the record being added
};
