// The device CreateFileA opens. Alone in its file and library, so that a
// test program can link an opener of its own in its place.
#include "platform/win32/comm_device.h"

namespace win32 {

std::unique_ptr<CommDevice> OpenCommDevice(const char* path, bool exclusive, int& error) {
    return OpenTermiosDevice(path, exclusive, error);
}

}  // namespace win32
