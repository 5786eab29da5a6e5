// On Windows a front end waits on the port's handle itself; there is no
// descriptor beneath it.
#include "platform/win32/port_descriptor.h"

namespace win32 {

int PortDescriptor(HANDLE) { return -1; }

}  // namespace win32
