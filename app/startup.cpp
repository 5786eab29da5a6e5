// Start-up: the window's initialisation, the settings file.
#include <string>

#include "app/app_texts.h"
#include "app/settings_file.h"
#include "app/tollvue_dialog.h"
#include "app/window_colour.h"
#include "history/history_texts.h"
#include "protocol/protocol_globals.h"
#include "protocol/trace.h"
#include "serial/port_failure.h"
#include "serial/serial_globals.h"

namespace {

// The history list's column widths. "No" takes what the other seven
// (680 px) leave of the client width, less 16 px.
constexpr int kNumberColumnMargin = 696;
// Entry 0 is a placeholder, as OnInitDialog computes that width; the others add up to 6 * 100 + 80
// = 680.
constexpr int kColumnWidths[app_text::kColumnCount] = {0, 100, 100, 100, 100, 100, 100, 80};

}  // namespace

// Returns TRUE on every path, which leaves the initial focus to the dialog. A failure shows a box
// and keeps the window open, but without a running monitor.
BOOL CTollvueDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which binds historyList; the list must not be touched
    // before it.
    CDialog::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu(FALSE); systemMenu != nullptr) {
        CString aboutText;
        aboutText.LoadString(IDS_ABOUTBOX);
        CString ledgerText;
        ledgerText.LoadString(IDS_LEDGER);
        // Without the about text neither item is added, not even the ledger's.
        if (!aboutText.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            if (!ledgerText.IsEmpty()) systemMenu->AppendMenu(MF_STRING, IDM_LEDGER, ledgerText);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }

    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    dialogBrush.Attach(::CreateSolidBrush(kWindowColour));
    staticBrush.Attach(::CreateSolidBrush(kWindowColour));

    historyCount = 0;
    showNames = TRUE;
    g_receivePath.Reset();
    monitorStopped = TRUE;

    // Manual reset and unsignalled at first: once set, the event stays set for every later wait.
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    waitHandles[0] = stopEvent;
    monitorThread = nullptr;
    // One permit at most, so the semaphore works as a lock around the trace.
    g_traceSemaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);

    // A current directory too long for the buffer is used as "." instead:
    // the files are then still found relative to it.
    char directory[255] = {};
    // On success the length excludes the terminator; if the buffer is too small, it is the size
    // needed. A path of 254 characters fits, while one of 255 returns 256.
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    workingDirectory = (length == 0 || length >= sizeof directory) ? "." : directory;
    settingsFolder = workingDirectory + "\\";
    settingsFileName = kSettingsFileName;
    databaseFolder = workingDirectory + "\\";
    databaseFileName = "etcdatabase.csv";

    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    GetDlgItem(IDC_CLEAR)->EnableWindow(FALSE);
    GetDlgItem(IDC_CONVERT)->EnableWindow(FALSE);
    SetDlgItemText(IDC_CONVERT, history_text::kConvertNamesToNumbers);
    SetDlgItemText(IDC_STATUS, app_text::kInitialStatus);

    historyList.DeleteAllItems();
    // Deleting column 0 moves the rest down, so the loop ends when none is left.
    while (historyList.DeleteColumn(0)) {
    }
    CRect client;
    historyList.GetClientRect(&client);
    for (int index = 0; index < app_text::kColumnCount; ++index) {
        // A client width of 800 gives the first column 104; with the other 680 that makes 784,
        // leaving 16 free.
        const int width = index == 0 ? client.Width() - kNumberColumnMargin : kColumnWidths[index];
        historyList.InsertColumn(index, app_text::kColumnTitles[index], LVCFMT_LEFT, width);
    }
    historyList.SetExtendedStyle(historyList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);

    // Needs settingsFolder and settingsFileName from above, and sets the portNumber that OpenPort
    // takes below.
    LoadSettings();

    // Without the stop event or the trace semaphore the monitor could not
    // be stopped or trace safely, so nothing is received.
    if (stopEvent == nullptr || g_traceSemaphore == nullptr) {
        AfxMessageBox(app_text::kSyncObjectsFailed, MB_ICONERROR | MB_OK);
        return TRUE;
    }

    // Loaded before the port opens, so the entries are in place when the first record arrives.
    if (!LoadRouteGateDatabase()) {
        AfxMessageBox(app_text::kDatabaseOpenFailed, MB_ICONERROR | MB_OK);
        return TRUE;
    }

    g_portHandle = nullptr;
    if (OpenPort(g_portHandle, portNumber, 9600, 8, 1, 1, 1)) {
        Trace(app_text::kStartedTrace, 0, kTraceText);
        // The ledger's sink must be set before the monitor thread can deliver a record.
        StartLedger();
        StartMonitor();
    } else {
        // The error code is read first, before another call can replace it.
        const std::string detail = PortFailureDetail(portNumber, GetLastError());
        AfxMessageBox(app_text::PortOpenFailedText(portNumber, detail.c_str()), MB_ICONERROR | MB_OK);
    }
    return TRUE;
}

void CTollvueDialog::LoadSettings() {
    const CString path = settingsFolder + settingsFileName;
    portNumber = ReadPortNumberSetting(path);
    CString text;
    text.Format("%d", portNumber);
    // Written back even when unchanged, so a missing file or key appears with the number in use, 1
    // by default.
    WritePrivateProfileStringA(kSettingsSection, kPortNumberKey, text, path);
}
