// Save, Clear and Convert work only while the table holds records.
#pragma once

#include "platform/afx/afx.h"

// Enables or disables Save, Clear and Convert, in that order.
void EnableHistoryButtons(const CWnd& dialog, BOOL enable);
