// On Windows a port's name is its device: the system finds COMn itself.
#include "platform/win32/port_names.h"

namespace win32 {

std::string PortDevicePath(int number) { return "COM" + std::to_string(number); }

}  // namespace win32
