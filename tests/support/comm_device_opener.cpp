#include "tests/support/comm_device_opener.h"

#include <atomic>

namespace test_support {
namespace {

// Ports are opened on the tests' threads and the program's alike.
std::atomic<CommDeviceOpener> g_opener{nullptr};

}  // namespace

CommDeviceOpener SetCommDeviceOpener(CommDeviceOpener opener) { return g_opener.exchange(opener); }

}  // namespace test_support

std::unique_ptr<win32::CommDevice> win32::OpenCommDevice(const char* path, bool exclusive, int& error) {
    const test_support::CommDeviceOpener opener = test_support::g_opener.load();
    return opener != nullptr ? opener(path, exclusive, error) : OpenTermiosDevice(path, exclusive, error);
}
