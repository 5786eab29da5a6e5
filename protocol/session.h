// What an assembled frame means for the session with the unit, and the
// byte that answers it. Pure: the caller sets the state, the status line
// and sends the reply.
#pragma once

#include "platform/win32/win32.h"

// The status line texts; StatusText::None leaves the line as it is.
enum class StatusText {
    None,
    Setup,
    Initialize,
    CardNotInserted,
    CardConfirmed,
    HistoryEnd,
};

struct SessionStep {
    bool accepted = false;
    int state = 0;  // the new SessionState; meaningful only when accepted
    StatusText status = StatusText::None;
};

SessionStep InterpretFrameBytes(const BYTE* frame, int length);

// The one byte that answers an accepted frame, by the state it left.
BYTE ReplyByte(int sessionState);
