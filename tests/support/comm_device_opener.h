// The tests' own OpenCommDevice, linked in place of the program's into test
// programs made with DEVICE_OPENER (tests/CMakeLists.txt). It opens the
// termios device, as the program's does, unless a test has put an opener
// of its own here.
#pragma once

#include <memory>

#include "platform/win32/comm_device.h"

namespace test_support {

using CommDeviceOpener = std::unique_ptr<win32::CommDevice> (*)(const char* path, bool exclusive, int& error);

// The opener CreateFileA uses from now on; null restores the termios
// device. Returns the previous one.
CommDeviceOpener SetCommDeviceOpener(CommDeviceOpener opener);

}  // namespace test_support
