/*
 * Defines the shared port handle and overlapped records, initially null and zeroed.
 */
#include "serial/serial_globals.h"

HANDLE g_portHandle = nullptr;
OVERLAPPED g_readOverlapped = {};
OVERLAPPED g_writeOverlapped = {};
OVERLAPPED g_commOverlapped = {};
