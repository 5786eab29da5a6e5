// The window's ledger: opened with the port, handed every new record by
// AddHistoryRecord, and written out after the monitor has stopped.
#include <string>
#include <thread>

#include "app/tollvue_dialog.h"
#include "platform/codepage/cp932.h"
#include "serial/serial_line.h"

namespace {

const char* CauseText(LedgerProblem problem) {
    switch (problem) {
    case LedgerProblem::ReadOnly:
        return "書き込みが禁止されています";
    case LedgerProblem::DiskFull:
        return "保存先の空き容量が不足しています";
    case LedgerProblem::Locked:
        return "他のプログラムが使用中です";
    case LedgerProblem::Corrupt:
        return "ファイルが壊れています";
    case LedgerProblem::NotLedger:
        return "履歴の記録ファイルではありません";
    case LedgerProblem::NewerVersion:
        return "新しい版のプログラムで作成されたファイルです";
    case LedgerProblem::CannotOpen:
        return "ファイルを開けません";
    case LedgerProblem::None:
    case LedgerProblem::WriteFailed:
        break;
    }
    return "ファイルの書き込みに失敗しました";
}

// On the window thread, from its event loop: no other thread waits on the
// box, so the session goes on behind it. The writer tells once.
void TellLedgerFailure(const LedgerFailure& failure) {
    std::string detail = cp932::FromUtf8Lossy(failure.detail);
    if (!detail.empty()) detail = "(" + detail + ")";
    CString message;
    message.Format("履歴の記録ファイルに保存できません\n%s\n%s%s\n受信した履歴は一覧に表示されます",
                   cp932::FromUtf8Lossy(failure.file).c_str(), CauseText(failure.problem), detail.c_str());
    AfxMessageBox(message, MB_ICONWARNING | MB_OK);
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
