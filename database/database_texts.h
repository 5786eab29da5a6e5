// The database's message texts, in code page 932.
#pragma once

#include "platform/afx/afx.h"

// The message for a line with no numbers and no names.
CString DatabaseLineErrorText(int lineNumber);
