// Line settings: DCB records to termios attributes and back.
#pragma once

#include <termios.h>

#include "platform/win32/win32.h"

namespace win32 {

// The BAUD_ flags of every rate this layer can set.
DWORD SettableRateFlags();

// Applies dcb to attributes; false when it asks for what no line can do
// (an unknown rate, data bits outside 5 to 8, a mixture Windows refuses).
bool ApplyDcb(const DCB& dcb, termios& attributes);

// What attributes stand for, with the usual values where termios has no
// place: the line settings of a port before anything was set.
DCB DcbFromAttributes(const termios& attributes);

// Raw bytes both ways: no line editing, echo, signals or translation.
// Flow control and the framing stay as they are.
void MakeRaw(termios& attributes);

}  // namespace win32
