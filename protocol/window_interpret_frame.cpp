// The window's InterpretFrame member; the logic is in protocol/receive_path.cpp and session.cpp.
// The receive path has already judged the current frame.
#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/session_texts.h"
#include "protocol/trace_event.h"

int CTollvueDialog::InterpretFrame() {
    const ReceiveStep& step = g_receivePath.Step();
    if (step.Accepted()) {
        SessionState = step.sessionState;
        // Waits until the window thread has shown it, so the texts keep the
        // order of the frames and each is up before its reply goes out.
        if (step.status != StatusText::None) SetDlgItemText(IDC_STATUS, SessionStatusText(step.status));
    }
    TraceEvent(*this, step.Accepted() ? "onReceive" : "onErrorData", step.bytes, step.length);
    return step.Accepted() ? 1 : 0;
}
