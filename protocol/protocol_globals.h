// The receive path of the window, one per process. Only the monitor thread
// drives it; start-up resets it before that thread exists.
#pragma once

#include "protocol/receive_path.h"

extern ReceivePath g_receivePath;
