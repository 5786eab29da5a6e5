#include <algorithm>

#include "app/tollvue_dialog.h"
#include "protocol/current_frame.h"
#include "protocol/receive_accumulation.h"
#include "protocol/trace_event.h"
#include "serial/port_handle.h"

int CTollvueDialog::AssembleFrame(int count) {
    // ReadPort stores a zero after the bytes, so the read buffer holds one
    // byte fewer than its size. What does not fit stays in the port's queue,
    // and the comm wait reports it again at once.
    const int wanted = std::min({count, g_frameAssembler.Room(), kReceiveBufferSize - 1});
    if (wanted > 0) {
        BYTE readBuffer[kReceiveBufferSize];
        if (ReadPort(g_portHandle, readBuffer, wanted, 1) != 0) {
            g_frameAssembler.Clear();
            return 0;
        }
        g_frameAssembler.Append(readBuffer, wanted);
    }
    return AssembleHeldFrame();
}

int CTollvueDialog::AssembleHeldFrame() {
    switch (g_frameAssembler.TakeFrame(g_currentFrame, g_currentFrameLength)) {
    case FrameAssembler::Take::Complete:
        return 1;
    case FrameAssembler::Take::Incomplete:
        return 0;
    case FrameAssembler::Take::Rejected:
        TraceEvent(*this, "onErrorData", g_frameAssembler.Held(), g_frameAssembler.HeldCount());
        g_frameAssembler.Clear();
        return 0;
    }
    return 0;
}
