// The status line texts of the session, in code page 932.
#pragma once

#include "platform/win32/win32.h"
#include "protocol/session.h"

// Null for StatusText::None.
LPCSTR SessionStatusText(StatusText text);
