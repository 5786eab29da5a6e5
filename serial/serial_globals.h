// The serial port's process-wide values.
#pragma once

#include "platform/win32/win32.h"

// The open port; null when none is open.
extern HANDLE g_portHandle;
// ReadPort's and WritePort's records; the monitor's comm wait has its own.
extern OVERLAPPED g_readOverlapped;
extern OVERLAPPED g_writeOverlapped;
extern OVERLAPPED g_commOverlapped;
