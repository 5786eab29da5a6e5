// The receive path's process-wide values.
#include "protocol/protocol_globals.h"
#include "protocol/trace.h"

ReceivePath g_receivePath;
HANDLE g_traceSemaphore = nullptr;
