// What a message box of a given type shows and answers.
#pragma once

#include "platform/afx/afx.h"

namespace afx {

struct MessageBoxStyle {
    UINT icon;       // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
    int buttons[3];  // answers, left to right
    int buttonCount;
    int defaultId;
    int escapeId;   // the answer of Esc and the close box; 0: they do nothing
    int dismissId;  // the answer when the program is told to end
};

MessageBoxStyle DescribeMessageBox(UINT type);

}  // namespace afx
