// Ending the program: the exit question and the shutdown sequence.
#include "app/app_texts.h"
#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "serial/serial_globals.h"

void CTollvueDialog::OnOK() {
    if (AfxMessageBox(app_text::kExitQuestion, MB_YESNO | MB_DEFBUTTON1) == IDYES) {
        CDialog::OnOK();
    }
}

void CTollvueDialog::OnDestroy() {
    CDialog::OnDestroy();

    // The monitor uses the port and both handles, so it goes first.
    if (!monitorStopped) StopMonitor();
    // No record comes after the monitor: what is queued goes to the ledger now.
    StopLedger();
    if (g_portHandle != nullptr) {
        ClosePort(g_portHandle);
        g_portHandle = nullptr;
    }
    CloseHandle(stopEvent);
    stopEvent = nullptr;
    waitHandles[0] = nullptr;
    CloseHandle(g_traceSemaphore);
    g_traceSemaphore = nullptr;
}
