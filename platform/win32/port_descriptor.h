// For Linux-native code that opens a port through this layer, so that it is
// set up exactly as the window's, and then waits on and transfers over the
// device itself.
#pragma once

#include "platform/win32/win32.h"

namespace win32 {

// The descriptor of the device behind an open port handle, or -1 for any
// other handle. It stays the handle's: valid until CloseHandle, and never
// to be closed by the caller.
int PortDescriptor(HANDLE port);

}  // namespace win32
