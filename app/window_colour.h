#pragma once

#include "platform/afx/afx.h"

// The window's greyish cyan, behind the dialog and its static controls.
inline constexpr COLORREF kWindowColour = RGB(162, 188, 189);
