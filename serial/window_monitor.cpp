// The window's receive monitor members; the frames' logic is in protocol/receive_path.cpp.
// A worker thread waits for received characters and drives the receive path for each batch.
#include <algorithm>
#include <climits>

#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/history_decoder.h"
#include "serial/serial_globals.h"
#include "serial/serial_texts.h"

namespace {

constexpr DWORD kStopTimeout = 2000;

UINT MonitorThreadProc(LPVOID dialog) { return static_cast<CTollvueDialog*>(dialog)->MonitorLoop(); }

}  // namespace

void CTollvueDialog::StartMonitor() {
    monitorThread = AfxBeginThread(MonitorThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (monitorThread == nullptr) {
        AfxMessageBox(serial_text::kMonitorStartFailed, MB_ICONERROR | MB_OK);
        return;
    }
    monitorThread->m_bAutoDelete = FALSE;
    ResumeThread(monitorThread->m_hThread);
    monitorStopped = FALSE;
}

void CTollvueDialog::StopMonitor() {
    SetEvent(stopEvent);
    // The window thread goes on serving the monitor's calls into the window
    // (status text, record, boxes) while it waits here, so the monitor can
    // always finish its batch; only a thread that truly hangs is cut off.
    if (monitorThread != nullptr && WaitForSingleObject(monitorThread->m_hThread, kStopTimeout) == WAIT_TIMEOUT) {
        TerminateThread(monitorThread->m_hThread, 0xFFFFFFFF);
        AfxMessageBox(serial_text::kMonitorForcedStop, MB_OK);
    }
    delete monitorThread;
    ResetEvent(stopEvent);
    monitorThread = nullptr;
    monitorStopped = TRUE;
}

UINT CTollvueDialog::MonitorLoop() {
    const HANDLE commEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_commOverlapped.hEvent = commEvent;
    waitHandles[1] = commEvent;
    SetCommMask(g_portHandle, EV_RXCHAR);

    DWORD eventMask = 0;
    bool portLost = false;
    while (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) {
        // A wait that cannot even start means the device has gone: say so
        // once, then only the stop event can end the wait below.
        if (!WaitCommEvent(g_portHandle, &eventMask, &g_commOverlapped) && GetLastError() != ERROR_IO_PENDING &&
            !portLost) {
            portLost = true;
            AfxMessageBox(serial_text::PortLostText(portNumber), MB_ICONERROR | MB_OK);
        }

        const DWORD woken = WaitForMultipleObjects(2, waitHandles, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            SetCommMask(g_portHandle, 0);  // also ends the pending comm wait
            break;
        }
        if (woken != WAIT_OBJECT_0 + 1) break;  // neither handle: nothing left to wait on

        DWORD errors = 0;
        COMSTAT status = {};
        ClearCommError(g_portHandle, &errors, &status);
        // The comm wait reports bytes once, when they come: whatever one read
        // leaves in the queue is read before the next wait, or it would wait
        // for the unit's next byte.
        for (bool received = (eventMask & EV_RXCHAR) != 0; received && status.cbInQue > 0;
             received = ClearCommError(g_portHandle, &errors, &status) != FALSE &&
                        WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) {
            const int waiting = static_cast<int>(std::min<DWORD>(status.cbInQue, INT_MAX));
            // Every frame of the batch in turn; bytes after a frame start the next.
            for (int complete = AssembleFrame(waiting); complete != 0; complete = AssembleHeldFrame()) {
                if (!InterpretFrame()) continue;
                // The reply goes out before any decoding, list or table work.
                const ReceiveStep& step = g_receivePath.Step();
                SendReply(&step.reply, 1);
                if (step.HistoryRecord()) {
                    const HistoryRecord record = DecodeHistoryFrame(g_receivePath.Frame());
                    SendMessage(WM_HISTORY_RECORD, reinterpret_cast<WPARAM>(g_receivePath.Frame()),
                                reinterpret_cast<LPARAM>(&record));
                } else if (step.HistoryEnd()) {
                    AfxMessageBox(serial_text::kHistoryEndReceived, MB_ICONINFORMATION);
                }
            }
        }
        ResetEvent(commEvent);
    }

    waitHandles[1] = nullptr;
    g_commOverlapped.hEvent = nullptr;
    CloseHandle(commEvent);
    return 0;
}
