// The window's ledger: opened with the port, handed every new record by
// AddHistoryRecord, and written out after the monitor has stopped. What it
// has to tell comes from its own thread and is shown from the window's.
#include <string>
#include <thread>

#include "app/app_texts.h"
#include "app/tollvue_dialog.h"
#include "platform/codepage/cp932.h"
#include "serial/serial_line.h"

namespace {

constexpr WPARAM kLedgerFailed = 0;
constexpr WPARAM kLedgerKeptUnreadable = 1;

}  // namespace

void CTollvueDialog::StartLedger() {
    CString port;
    port.Format("COM%d", portNumber);
    ledgerDevice = cp932::ToUtf8(SerialLine::DevicePath(port.GetString()));
    LedgerEvents events;
    // Posted, so that no other thread waits on a box: the session and the
    // ledger go on behind it. The ledger tells a failure once.
    events.failed = [this](const LedgerFailure& failure, int notKept) {
        {
            const std::lock_guard lock(ledgerNewsLock);
            ledgerFailure = failure;
            ledgerNotKept = notKept;
        }
        PostMessage(WM_LEDGER_NEWS, kLedgerFailed, 0);
    };
    events.keptUnreadable = [this](int count) { PostMessage(WM_LEDGER_NEWS, kLedgerKeptUnreadable, count); };
    ledger = StartUserLedger(std::move(events));
    SetLedgerSink(ledger.get());
}

LRESULT CTollvueDialog::OnLedgerNewsMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam == kLedgerKeptUnreadable) {
        AfxMessageBox(app_text::LedgerUnreadableText(static_cast<int>(lParam)), MB_ICONINFORMATION | MB_OK);
        return 0;
    }
    LedgerFailure failure;
    int notKept = 0;
    {
        const std::lock_guard lock(ledgerNewsLock);
        failure = ledgerFailure;
        notKept = ledgerNotKept;
    }
    std::string detail = cp932::FromUtf8Lossy(failure.detail);
    if (!detail.empty()) detail = "(" + detail + ")";
    const std::string file = cp932::FromUtf8Lossy(failure.file);
    AfxMessageBox(app_text::LedgerFailureText(file.c_str(), failure.problem, detail.c_str(), notKept),
                  MB_ICONWARNING | MB_OK);
    return 0;
}

void CTollvueDialog::StopLedger() {
    SetLedgerSink(nullptr);
    if (!ledger) return;
    const LedgerCounts counts = ledger->Finish();
    ledger.reset();
    // The last try has failed: these records are in the list only.
    if (counts.notKept > 0) AfxMessageBox(app_text::LedgerLostText(counts.notKept), MB_ICONWARNING | MB_OK);
}
