// The window's ledger: opened with the port, handed every new record by
// AddHistoryRecord, and written out after the monitor has stopped.
#include <string>
#include <thread>

#include "app/app_texts.h"
#include "app/tollvue_dialog.h"
#include "platform/codepage/cp932.h"
#include "serial/serial_line.h"

namespace {

// On the window thread, from its event loop: no other thread waits on the
// box, so the session goes on behind it. The writer tells once.
void TellLedgerFailure(const LedgerFailure& failure) {
    std::string detail = cp932::FromUtf8Lossy(failure.detail);
    if (!detail.empty()) detail = "(" + detail + ")";
    const std::string file = cp932::FromUtf8Lossy(failure.file);
    AfxMessageBox(app_text::LedgerFailureText(file.c_str(), failure.problem, detail.c_str()), MB_ICONWARNING | MB_OK);
}

}  // namespace

void CTollvueDialog::StartLedger() {
    CString port;
    port.Format("COM%d", portNumber);
    ledgerDevice = SerialLine::DevicePath(port.GetString());
    ledger = StartLedgerWriter("", nullptr, TellLedgerFailure, LedgerTellOn::MainThread);
    SetLedgerSink(ledger.get());
}

void CTollvueDialog::StopLedger() {
    SetLedgerSink(nullptr);
    if (!ledger) return;
    // The writer may want a message box while it finishes, so the window
    // thread waits in a way that still serves it.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread finishing([this, done] {
        ledger.reset();
        if (done != nullptr) SetEvent(done);
    });
    if (done != nullptr) WaitForSingleObject(done, INFINITE);
    finishing.join();
    if (done != nullptr) CloseHandle(done);
}
