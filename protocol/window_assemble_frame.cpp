// The window's AssembleFrame members; the logic is in protocol/receive_path.cpp and frame_assembler.cpp.
#include <algorithm>

#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/trace_event.h"
#include "serial/serial_globals.h"

int CTollvueDialog::AssembleFrame(int count) {
    // ReadPort stores a zero after the bytes, so the read buffer holds one
    // byte fewer than its size. What does not fit stays in the port's queue,
    // and the monitor reads it before it waits again.
    const int wanted = std::min({count, g_receivePath.Room(), kReceiveBufferSize - 1});
    if (wanted > 0) {
        BYTE readBuffer[kReceiveBufferSize];
        if (ReadPort(g_portHandle, readBuffer, wanted, 1) != 0) {
            g_receivePath.DropHeld();
            return 0;
        }
        g_receivePath.Feed(readBuffer, wanted);
    }
    return AssembleHeldFrame();
}

int CTollvueDialog::AssembleHeldFrame() {
    if (!g_receivePath.Next()) return 0;
    const ReceiveStep& step = g_receivePath.Step();
    if (step.kind == ReceiveStep::Kind::RejectedBytes) {
        TraceEvent(*this, "onErrorData", step.bytes, step.length);
        return 0;
    }
    return 1;
}
