// The receive path's process-wide values.
#include "protocol/receive_buffers.h"
#include "protocol/trace.h"

ReceivePath g_receivePath;
HANDLE g_traceSemaphore = nullptr;
