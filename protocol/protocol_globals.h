// The protocol's process-wide values, shared by the window's members.
#pragma once

#include "platform/win32/win32.h"
#include "protocol/receive_path.h"

// The window's receive path. Only the monitor thread drives it; start-up
// resets it before that thread exists.
extern ReceivePath g_receivePath;

// Keeps the tag and the bytes of one trace event together; start-up
// creates it, shutdown closes it.
extern HANDLE g_traceSemaphore;
