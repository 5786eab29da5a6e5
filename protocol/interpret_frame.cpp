#include "app/tollvue_dialog.h"
#include "protocol/current_frame.h"
#include "protocol/session.h"
#include "protocol/session_texts.h"
#include "protocol/trace_event.h"

int CTollvueDialog::InterpretFrame() {
    const SessionStep step = InterpretFrameBytes(g_currentFrame, g_currentFrameLength);
    if (step.accepted) {
        SessionState = step.state;
        // Waits until the window thread has shown it, so the texts keep the
        // order of the frames and each is up before its reply goes out.
        if (step.status != StatusText::None) SetDlgItemText(IDC_STATUS, SessionStatusText(step.status));
    }
    TraceEvent(*this, step.accepted ? "onReceive" : "onErrorData", g_currentFrame, g_currentFrameLength);
    return step.accepted ? 1 : 0;
}
