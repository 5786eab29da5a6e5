// The window's SendReply member; the writing is in serial/serial_write.cpp.
#include "app/tollvue_dialog.h"
#include "protocol/trace_event.h"
#include "serial/serial_globals.h"

int CTollvueDialog::SendReply(const BYTE* bytes, int length) {
    if (WritePort(g_portHandle, bytes, length, 1) != 0) return 0;
    TraceEvent(*this, "onSend", bytes, length);
    return 1;
}
