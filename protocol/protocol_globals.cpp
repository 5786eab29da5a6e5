/*
 * Defines the process-wide receive path and the trace semaphore's handle.
 */
#include "protocol/protocol_globals.h"

ReceivePath g_receivePath;
HANDLE g_traceSemaphore = nullptr;
